using System.Collections;
using System.IO;
using VornaEngine;

/// Screenshots named as a script written on Windows names them. The drive letter's log line comes from the writer
/// thread, which scripts do not hear, so the test around this one reads it in the player's log.
public class SavesScreenshots : GameTest {
    const int kFrameLimit = 600;

    string InData(string name) => Path.Combine(Application.dataPath, name);

    public IEnumerator LandInTheFolderThatABackslashNames()
    {
        Directory.CreateDirectory(InData("Shots"));
        Application.CaptureScreenshot("Shots\\one.png");
        for (int frame = 0; frame < kFrameLimit && !File.Exists(InData("Shots/one.png")); ++frame)
            yield return null;
        Assert.That(File.Exists(InData("Shots/one.png")), "Shots/one.png was not written");
        Assert.That(!File.Exists(InData("Shots\\one.png")), "The whole name became one file name");
    }

    public IEnumerator WithADriveLetterWriteNothing()
    {
        Application.CaptureScreenshot("C:\\one.png");
        yield return null;
        // Screenshots are written in the order asked, so once this one is there the first is through.
        Application.CaptureScreenshot("after.png");
        for (int frame = 0; frame < kFrameLimit && !File.Exists(InData("after.png")); ++frame)
            yield return null;
        Assert.That(File.Exists(InData("after.png")), "after.png was not written");
        foreach (string folder in new[] {Directory.GetCurrentDirectory(), Application.dataPath})
            Assert.Equal(0, Directory.GetFiles(folder, "C*one.png").Length);
    }
}
