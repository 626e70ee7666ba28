import subprocess
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[3] / "Tools/CheckFloors.py"
PLAN = "# comment\n1 Runtime/A Runtime/B\n0 Runtime/Low\n"


def check(includes):
    """Runs the check on a tree in which each file includes one header."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        (root / "Floors.txt").write_text(PLAN)
        for file, header in includes.items():
            (root / file).parent.mkdir(parents=True, exist_ok=True)
            (root / file).write_text(f'#include <vector>\n#include "{header}"\n')
        return subprocess.run([CHECK, root], capture_output=True, text=True)


class CheckFloorsTests(unittest.TestCase):
    def test_accepts_includes_downward_and_sideways(self):
        result = check({"Runtime/A/a.h": "Runtime/B/b.h", "Runtime/B/Inner/b.cpp": "Runtime/Low/l.h"})
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_names_each_kind_of_fault(self):
        cases = {
            "Runtime/Low/l.h:2: Runtime/A/a.h points up": {"Runtime/Low/l.h": "Runtime/A/a.h"},
            "a circle": {"Runtime/A/a.h": "Runtime/B/b.h", "Runtime/B/b.h": "Runtime/A/a.h"},
            "written from the root": {"Runtime/A/a.cpp": "a.h"},
            "stands on no floor": {"Runtime/Misc/m.h": "Runtime/Low/l.h"},
        }
        for message, includes in cases.items():
            with self.subTest(message):
                result = check(includes)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
