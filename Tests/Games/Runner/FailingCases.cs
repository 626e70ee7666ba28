using System;
using System.Collections;
using VornaEngine;

/// For the test of the runner itself.
public class FailingCases : GameTest {
    public void Throws() => Assert.Equal(1, 2);

    public IEnumerator ThrowsLater()
    {
        yield return null;
        Assert.Near(0, float.NaN);
    }

    public void LogsAnException() => SendMessage(nameof(Explode));
    public void OmitsALogEntry() => ExpectLog("never said");
    public void ComesAfterFailures() => Assert.Throws<InvalidOperationException>(Explode);

    void Explode() => throw new InvalidOperationException();
}
