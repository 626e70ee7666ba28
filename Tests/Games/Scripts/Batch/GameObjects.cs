using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using VornaEngine;
using Object = VornaEngine.Object;

public interface IWeapon {}
public class Item : MonoBehaviour {}
public class Sword : Item, IWeapon {}
public abstract class Sketch : MonoBehaviour {}
public class Stack<T> : MonoBehaviour {}
public class Recipe : ScriptableObject {}
[RequireComponent(typeof(Key), typeof(Camera))] public class Lock : MonoBehaviour {}
[RequireComponent(typeof(Lock))] public class Key : MonoBehaviour {}

public class GameObjects : GameTest {
    public IEnumerator ADestroyedObjectEqualsNullAndThrows()
    {
        var crate = new GameObject();
        var item = crate.AddComponent<Item>();
        var kept = new HashSet<Object> { crate, item };
        Assert.Equal("New Game Object", item.name);
        Destroy(crate);
        Destroy(null);
        Assert.That(crate && item != null && crate != item && !crate.Equals("text"));

        yield return null;
        Assert.That(!crate && item == null && crate == item && !ReferenceEquals(crate, null));
        Assert.That(kept.Remove(item) && kept.Remove(crate));
        Assert.Throws<NullReferenceException>(() => crate.layer = 1);
        Assert.Throws<NullReferenceException>(() => item.enabled = false);
        Assert.Throws<NullReferenceException>(() => Instantiate(crate));
    }

    public IEnumerator DestroyWaitsForItsDelay()
    {
        var crate = new GameObject();
        var item = crate.AddComponent<Item>();
        Destroy(crate, 1e6f);
        Destroy(item, 0.01f);
        yield return new WaitForSeconds(0.05f);
        Assert.That(crate && !item);
    }

    public void ComponentsAreFoundByClassInterfaceAndName()
    {
        var chest = new GameObject();
        Item item = chest.AddComponent<Item>(), sword = chest.AddComponent<Sword>();
        Assert.Equal(item, chest.GetComponent<MonoBehaviour>());
        Assert.Equal((IWeapon)sword, item.GetComponent<IWeapon>());
        Assert.Equal(sword, chest.GetComponent("Sword"));
        Assert.Equal(item.transform, chest.GetComponent("Transform"));
        Assert.Sequence(new[] { item, sword }, chest.GetComponents<Item>());
        Assert.Sequence(new Component[] { chest.transform, item, sword }, sword.GetComponents(typeof(Component)));
        Assert.Equal(typeof(Component[]), chest.GetComponents(typeof(Sword)).GetType());
        Assert.That(chest.camera == null && chest.GetComponent("Nothing") == null);

        foreach (Type type in new[] { null, typeof(int), typeof(void), typeof(object), typeof(Debug), typeof(Recipe), typeof(Stack<>) }) {
            Assert.That(chest.GetComponent(type) == null);
            Assert.Equal(0, chest.GetComponentsWithCorrectReturnType(type)?.Length ?? 0);
        }
    }

    public void RequirementsAreAddedAndKept()
    {
        var door = new GameObject();
        door.AddComponent<Lock>();
        Assert.Equal("Transform Key Camera Lock", string.Join(" ", door.GetComponents<Component>().Select(c => c.GetType().Name)));
        ExpectLog("Can't remove component.\nCan't remove Camera because Lock (Script) depends on it");
        DestroyImmediate(door.camera);
        Assert.That(door.camera);
        DestroyImmediate(door);
    }

    public void WhatCannotBeMadeIsReported()
    {
        ExpectLog("Can't add component because class 'Nothing' doesn't exist!");
        ExpectLog("Can't add script behaviour Recipe. The script needs to derive from MonoBehaviour!");
        ExpectLog("Can't add script behaviour 'Sketch'. The script class can't be abstract!");
        foreach (string className in new[] { "Nothing", "Recipe", "Sketch" })
            Assert.That(gameObject.AddComponent(className) == null);

        ExpectLog("Instance of Nothing couldn't be created because there is no script with that name.");
        ExpectLog("Instance of Item couldn't be created. The the script class needs to derive from ScriptableObject.");
        Assert.That(ScriptableObject.CreateInstance("Nothing") == null && ScriptableObject.CreateInstance("Item") == null);
    }

    public void ASearchByTypeLeavesOutWhatItsModeSays()
    {
        Array.ForEach(FindObjectsOfTypeAll(typeof(Item)), found => DestroyImmediate(found));
        Sword shown = new GameObject().AddComponent<Sword>(), inactive = Instantiate(shown), hidden = Instantiate(shown);
        new GameObject().AddComponent<Item>();
        inactive.active = false;
        hidden.gameObject.hideFlags = HideFlags.DontSave;
        var recipe = new Recipe();

        Assert.Sequence(new[] { shown }, (Sword[])FindObjectsOfType(typeof(Sword)));
        Assert.Sequence(new[] { inactive, shown }, FindObjectsOfTypeIncludingAssets(typeof(Sword)));
        Assert.Equal(4, FindObjectsOfTypeAll(typeof(Item)).Length);
        Assert.Sequence(new[] { recipe }, FindObjectsOfType(typeof(ScriptableObject)));
        Assert.Equal(0, FindObjectsOfType(typeof(Stack<>))?.Length ?? 0);
        ExpectLog("FindAllObjectsOfType: The type has to be derived from Object. Type is String.");
        Assert.Equal(null, FindObjectsOfType(typeof(string)));
    }

    public void TheEnginesManagersCanBeNeitherDestroyedNorCopied()
    {
        Object[] managers = FindObjectsOfType(typeof(Object)).Where(found => found.GetType() == typeof(Object)).ToArray();
        Assert.That(managers.Length > 0);
        foreach (Object manager in managers) {
            DestroyImmediate(manager);
            Assert.Throws<VornaException>(() => Instantiate(manager));
        }
    }

    public void ACloneIsRenamedAndPlaced()
    {
        Item item = new GameObject("Coin").AddComponent<Item>();
        Item clone = Instantiate(Instantiate(item), Vector3.up, Quaternion.Euler(0, 90, 0));
        Assert.Equal("Coin(Clone)(Clone)", clone.name);
        Assert.Near(Vector3.up, clone.transform.position);
        Assert.Near(Vector3.right, clone.transform.forward);
        Assert.Equal(clone.gameObject, GameObject.Find("Coin(Clone)(Clone)"));
    }

    public void TagsAndLayersAreChecked()
    {
        GameObject hero = new GameObject { tag = "Player", layer = 31 }, ghost = new GameObject { tag = "Player", active = false };
        Assert.That(hero.transform.CompareTag("Player") && ghost.transform.tag == "Player" && !hero.CompareTag("Finish"));
        Assert.Equal(hero, GameObject.FindGameObjectWithTag("Player"));
        Assert.Sequence(new[] { hero }, GameObject.FindGameObjectsWithTag("Player"));
        Assert.Equal(0, GameObject.FindGameObjectsWithTag("Untagged").Length);
        Assert.Throws<VornaException>(() => hero.transform.tag = "Villain", "Tag: Villain is not defined!");
        ExpectLog("The layer needs to be in the range [0...32]");
        hero.layer = -1;
        Assert.Equal(31, hero.layer);
    }
}
