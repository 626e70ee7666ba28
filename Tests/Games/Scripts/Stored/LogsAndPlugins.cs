using System;
using System.Runtime.InteropServices;
using VornaEngine;

public class LogsAndPlugins : MonoBehaviour {
    [DllImport("Maths")] static extern int Triple(int value);
    string nothing { get; }

    void Awake() { Debug.Log("Tripled: " + Triple(14), this); }
    void Start() { Debug.LogWarning(null); }
    void Update() { nothing.Trim(); }
    void LateUpdate() { SendMessage("Leave"); }

    void Leave()
    {
        Debug.LogError("Still running");
        Application.Quit();
    }
}
