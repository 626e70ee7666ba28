using VornaEngine;

/// Watches the shared island from a guest's side: says when another player's companion stands on it, and when every
/// crystal of it is gone.
public class Partner : MonoBehaviour {
    bool sawCompanion, sawCrystals, saidGone;

    void Update()
    {
        if (!sawCompanion) {
            foreach (Companion companion in FindObjectsOfType(typeof(Companion))) {
                if (!companion.networkView.isMine) {
                    sawCompanion = true;
                    Debug.Log("Partner: companion");
                }
            }
        }
        int crystals = FindObjectsOfType(typeof(Crystal)).Length;
        if (crystals > 0)
            sawCrystals = true;
        else if (sawCrystals && !saidGone) {
            saidGone = true;
            Debug.Log("Partner: crystals gone");
        }
    }
}
