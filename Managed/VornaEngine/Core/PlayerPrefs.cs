namespace VornaEngine {

/// Small values that last from one run to the next. A setter throws when the value cannot be stored.
public static partial class PlayerPrefs {
    public static void SetInt(string key, int value) => CheckStored(TrySetInt(key, value), key);
    public static void SetFloat(string key, float value) => CheckStored(TrySetFloat(key, value), key);
    public static void SetString(string key, string value) => CheckStored(TrySetSetString(key, value), key);

    static void CheckStored(bool wasStored, string key)
    {
        if (!wasStored)
            throw new VornaException($"The preference '{key}' could not be stored.");
    }
}

} // namespace VornaEngine
