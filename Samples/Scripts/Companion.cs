using VornaEngine;

/// Stands for a player's wizard on the other players' islands. Its owner keeps it where his wizard is, and its network
/// view carries that pose to the others; he does not see it himself.
public class Companion : MonoBehaviour {
    Transform followed;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        if (!networkView.isMine)
            return;
        followed = ((Wizard)FindObjectsOfType(typeof(Wizard))[0]).transform;
        renderer.enabled = false;
    }

    void LateUpdate()
    {
        if (followed == null)
            return;
        transform.position = followed.position;
        transform.rotation = followed.rotation;
    }
}
