using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VornaEngine;

/// The base of a test that the real player runs. Each public method is a case, so callbacks are kept private. The cases
/// run in the order written, in one scene; one that returns IEnumerator is a coroutine. A case fails when it throws,
/// and when an error or an exception is logged that it did not expect.
public abstract class GameTest : MonoBehaviour {
    readonly List<string> m_ExpectedLog = new List<string>();
    readonly List<string> m_Problems = new List<string>();
    bool m_IgnoresLog;

    /// An entry that contains the text must be logged between now and the end of the case.
    protected void ExpectLog(string text)
    {
        lock (m_Problems)
            m_ExpectedLog.Add(text);
    }

    /// Errors and exceptions logged from now to the end of the case do not fail it.
    protected void IgnoreLog()
    {
        lock (m_Problems)
            m_IgnoresLog = true;
    }

    IEnumerator Start()
    {
        DontDestroyOnLoad(gameObject);
        Application.RegisterLogCallback(OnLog);

        const BindingFlags kOwnPublic = BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        MethodInfo[] cases = GetType().GetMethods(kOwnPublic).OrderBy(method => method.MetadataToken).ToArray();
        bool passed = cases.Length > 0;
        foreach (MethodInfo method in cases) {
            IEnumerator steps = null;
            if (Try(() => (steps = method.Invoke(this, null) as IEnumerator) != null))
                while (Try(steps.MoveNext))
                    yield return steps.Current;
            passed &= Report(method.Name);
        }
        Console.WriteLine(passed ? "Verdict: passed" : "Verdict: failed");
        Application.Quit();
    }

    /// False, too, when the step throws.
    bool Try(Func<bool> step)
    {
        try {
            return step();
        } catch (Exception thrown) {
            lock (m_Problems)
                m_Problems.Add((thrown is TargetInvocationException ? thrown.InnerException : thrown).ToString());
            return false;
        }
    }

    void OnLog(string message, string stackTrace, LogType type)
    {
        lock (m_Problems) {
            bool wasExpected = m_ExpectedLog.Remove(m_ExpectedLog.Find(message.Contains));
            if (!wasExpected && !m_IgnoresLog && type != LogType.Log && type != LogType.Warning)
                m_Problems.Add("Unexpected in the log: " + message);
        }
    }

    bool Report(string caseName)
    {
        lock (m_Problems) {
            m_Problems.AddRange(m_ExpectedLog.Select(text => "Missing from the log: " + text));
            bool passed = m_Problems.Count == 0;
            Console.WriteLine((passed ? "Passed: " : "FAILED: ") + caseName);
            m_Problems.ForEach(Console.WriteLine);
            m_Problems.Clear();
            m_ExpectedLog.Clear();
            m_IgnoresLog = false;
            return passed;
        }
    }
}
