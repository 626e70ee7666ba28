/*
 * Generates the engine's built-in meshes, textures, shaders, materials and default font, and
 * writes each into a data file under the path ID that the resource table gives for its class and
 * name. Live objects are only scaffolding: they are created, filled, copied into a stored record
 * and destroyed. Links between resources are written into the records as references looked up by
 * name, so a record may point to one that is stored later. The shader names go separately, into
 * the script mapper's own map.
 */
#include "BuiltinResources/BuiltinResources.h"

#include "BuiltinResources/DefaultTextures.h"
#include "BuiltinResources/FontBaking.h"
#include "BuiltinResources/GameSkin.h"
#include "BuiltinResources/PrimitiveMeshes.h"
#include "BuiltinResources/Shaders/BuiltinShaders.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"

namespace Vorna {
namespace {

// Pairs the table's key with the object's own name and its builder. Two keys may share a builder:
// "New-Sphere.fbx" and "Sphere.fbx" both give a mesh named "Sphere", each under its own path ID.
template <class T> struct Source {
    std::string_view resourceName;
    std::string_view name;
    void (*build)(T&);
};

// Older games refer to the meshes without "New-", which are the same shapes.
constexpr Source<Mesh> kMeshes[] = {
    {"Cube.fbx", "Cube", BuildCube},
    {"New-Sphere.fbx", "Sphere", BuildSphere},
    {"New-Cylinder.fbx", "Cylinder", BuildCylinder},
    {"New-Capsule.fbx", "Capsule", BuildCapsule},
    {"New-Plane.fbx", "Plane", BuildPlane},
    {"Sphere.fbx", "Sphere", BuildSphere},
    {"Cylinder.fbx", "Cylinder", BuildCylinder},
    {"Capsule.fbx", "Capsule", BuildCapsule},
    {"Plane.fbx", "Plane", BuildPlane},
};

constexpr Source<Texture2D> kTextures[] = {
    {"Soft.psd", "Soft", PaintSpotCookie},
    {"Default-Particle.psd", "Default-Particle", PaintParticle},
    {"EscToExit_back.png", "EscToExit_back", PaintExitNoticePanel},
    {"EscToExit_text.png", "EscToExit_text", PaintExitNotice},
};

/// The object is not reset, for which a material would need a device.
template <class T> StoredObject& Store(DataFile& file, std::string_view resourceName, std::string_view name, auto build)
{
    T* object = CreateObject<T>();
    object->SetName(name);
    build(*object);
    // The class comes from T, so the resource name must be in the table for that very class, or
    // the lookup ends the program.
    StoredObject& stored = file.Add(*object, BuiltinReference(T::kClassID, resourceName).pathID);
    // The caller gets the file's record, not the object, and can go on editing it after this.
    DestroyObject(object);
    return stored;
}

// A material with one colour and one texture. An empty texture reference is allowed, as
// Default-Diffuse shows.
struct DefaultMaterial {
    std::string name;
    std::string resourceName; ///< The name and ".mat" when empty.
    std::string_view shader;
    StoredReference texture;
    std::string_view colorProperty;
    ColorRGBA color;
};

void StoreMaterial(DataFile& file, const DefaultMaterial& source)
{
    // "Default-Diffuse" with an empty resource name becomes "Default-Diffuse.mat"; the font's
    // material passes its own key instead.
    const std::string resourceName = source.resourceName.empty() ? source.name + ".mat" : source.resourceName;
    StoredObject& stored = Store<Material>(file, resourceName, source.name, [&](Material& material) {
        material.GetSavedProperties().m_Colors[FastPropertyName(source.colorProperty)] = source.color;
    });
    // Shader and texture are set on the record, because here they are known only as references and
    // not as loaded objects.
    stored.Set("m_Shader", BuiltinReference(ClassID::Shader, source.shader));
    // Adds one entry to the texture list and fills it. A scale of 1 leaves texture coordinates as
    // they are, while 0 would sample a single point.
    stored["m_SavedProperties.m_TexEnvs"]
        .Append()
        .Set("first.name", "_MainTex")
        .Set("second.m_Texture", source.texture)
        .Set("second.m_Scale", Vector2f(1, 1));
}

/// Characters above 255 that texts commonly hold: dashes, quotes, the ellipsis, the bullet and the euro.
constexpr char32_t kExtraFontCodes[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};

/// The table's name for the default font is only the key by which games find it; the face is DejaVu Sans.
constexpr std::string_view kDefaultFontKey = "Arial Rounded Bold.ttf";

// Atlas, font and material share one key and are told apart by class alone. The font does not go
// through Store, since baking fills two objects at once.
void StoreDefaultFont(DataFile& file)
{
    Font* font = CreateObject<Font>();
    Texture2D* atlas = CreateObject<Texture2D>();
    BakeFont({.path = VORNA_DEFAULT_FONT_FILE, .pixelSize = 14, .extraCodes = kExtraFontCodes}, *font, *atlas);
    font->SetName("Default Font");
    atlas->SetName("Font Texture");
    file.Add(*atlas, BuiltinReference(ClassID::Texture2D, kDefaultFontKey).pathID);
    StoredObject& stored = file.Add(*font, BuiltinReference(ClassID::Font, kDefaultFontKey).pathID);
    // BakeFont leaves both links open. The material is stored only further down, but its path ID
    // already follows from the table.
    stored.Set("m_Texture", BuiltinReference(ClassID::Texture2D, kDefaultFontKey));
    stored.Set("m_DefaultMaterial", BuiltinReference(ClassID::Material, kDefaultFontKey));
    DestroyObject(font);
    DestroyObject(atlas);

    // Without the explicit key the material would be looked up as "Font Material.mat", and the
    // font's reference to it would miss.
    StoreMaterial(file, {"Font Material", std::string(kDefaultFontKey), "Font.shader",
                         BuiltinReference(ClassID::Texture2D, kDefaultFontKey), "_Color", ColorRGBA::kWhite});
}

/// The terrain component is a script of the engine's assembly, which scenes reach through this resource.
void StoreTerrainScript(DataFile& file)
{
    // Written field by field from the class ID, with no live object behind it.
    file.Add(ClassID::MonoScript, BuiltinReference(ClassID::MonoScript, "Terrain").pathID)
        .Set("m_Name", "Terrain")
        .Set("m_ClassName", "Terrain")
        .Set("m_AssemblyIdentifier", std::string(kEngineAssemblyIdentifier));
}

} // namespace

StoredReference BuiltinReference(ClassID classID, std::string_view name)
{
    // Class and name must both match, for one name can serve several classes, as the default
    // font's key does.
    for (const BuiltinResource& resource : GetBuiltinResourceTable()) {
        if (resource.classID == classID && resource.name == name)
            return BuiltinReference(resource.fileID);
    }
    // This call must not return, as there is no reference to give back.
    FailToBuild("there is no built-in resource '" + std::string(name) + "'");
}

void AddBuiltinResources(GameData& game)
{
    DataFile& file = game.GetBuiltinResources();
    for (const auto& [resourceName, name, build] : kMeshes)
        Store<Mesh>(file, resourceName, name, build);
    for (const auto& [resourceName, name, paint] : kTextures)
        Store<Texture2D>(file, resourceName, name, paint);
    // The lambda may hold the source by reference because Store runs it before returning.
    for (const BuiltinShader& source : ListBuiltinShaders())
        Store<Shader>(file, source.resourceName, source.name,
                      [&](Shader& shader) { shader.AssignScript(source.WriteText()); });

    const StoredReference puff = BuiltinReference(ClassID::Texture2D, "Default-Particle.psd");
    StoreMaterial(file, {"Default-Diffuse", "", "Normal-Diffuse.shader", {}, "_Color", ColorRGBA::kWhite});
    // Half of white in every channel, alpha included: (0.5, 0.5, 0.5, 0.5). The tint goes to
    // "_TintColor", not the "_Color" of the other materials.
    StoreMaterial(file, {"Default-Particle", "", "Particle Add.shader", puff, "_TintColor", ColorRGBA::kWhite * 0.5f});
    StoreDefaultFont(file);
    StoreGameSkin(file);
    StoreTerrainScript(file);
}

void NameBuiltinShaders(GameData& game)
{
    Field& names = game.GetManager(ClassID::ScriptMapper)["m_Shaders.m_ObjectToName"];
    // The reference is looked up by the resource name, while the map holds the shader's own name,
    // the one scripts search for.
    for (const BuiltinShader& shader : ListBuiltinShaders())
        names.Append(BuiltinReference(ClassID::Shader, shader.resourceName), shader.name);
}

} // namespace Vorna
