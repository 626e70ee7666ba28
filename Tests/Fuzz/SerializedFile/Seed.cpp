#include "Runtime/Utilities/Strings.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/DataBuilder/GameData.h"

/// Writes a small file for each class, in several forms, into the folder that is named.
int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    if (argumentCount != 2)
        return 2;

    const HeadlessEngine engine;
    const FileOptions forms[] = {
        {}, {.hasTypeTrees = false}, {.version = 3}, {.version = 5, .byteOrder = ByteOrder::BigEndian}};
    int formNumber = 0;
    for (const FileOptions& form : forms) {
        GameData game;
        for (const ClassID classID : CollectDerivedClassIDs(ClassID::Object, ClassFilter::OnlyConcrete)) {
            DataFile& file = game.AddFile(FormatString("%s-%d", ClassIDToName(classID).c_str(), formNumber));
            if (!IsDerivedFromClassID(classID, ClassID::Component)) {
                file.Add(classID);
                continue;
            }
            const StoredGameObject root = file.AddGameObject("Root");
            root.object.Set("m_IsActive", true);
            root.AddComponent(classID);
            root.AddChild("Child");
        }
        if (!game.Write(arguments[1], form))
            return 1;
        ++formNumber;
    }
    return 0;
}
