/*
 * Supplies the Parcel asset and the fixture that stores and loads it. Stored data reaches the
 * manager in two ways: WriteGame puts the whole game into the data folder, and LoadFromMemory
 * registers bytes directly.
 */
#include "Tests/Runtime/Persistence/StoredFiles.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Parcel);

template <class Visitor> void Parcel::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(grade, "grade");
    // Pads the single byte of grade, so that weight starts on a 4-byte boundary.
    transfer.Align();
    transfer.Transfer(weight, "weight");
    transfer.Transfer(sizes, "sizes");
    transfer.Align();
    transfer.Transfer(next, "next");
    if constexpr (Visitor::kIsReading) {
        ++readCount;
        wasReadExactly = !std::is_same_v<Visitor, SafeBinaryRead>;
    }
}

void Parcel::OnAfterThreadedLoad()
{
    if (onAfterThreadedLoad)
        onAfterThreadedLoad(*this);
}

void Parcel::OnAfterLoad(LoadMode mode)
{
    awakenings.push_back(mode);
    if (onAfterLoad)
        onAfterLoad(*this);
}

StoredFiles::StoredFiles()
{
    SetBasePath(folder / "Data");
}

StoredFiles::~StoredFiles()
{
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
    // The hooks are static and would otherwise carry over into the next test.
    Parcel::onAfterThreadedLoad = Parcel::onAfterLoad = nullptr;
}

StoredObject& StoredFiles::AddParcel(DataFile& file, std::string_view name, int32_t pathID)
{
    return file.Add(Parcel::kClassID, pathID).Set("m_Name", name);
}

void StoredFiles::WriteGame(const FileOptions& options)
{
    // A failed ASSERT ends only this method; the calling test goes on.
    ASSERT_TRUE(game.Write(GetBasePath(), options));
}

bool StoredFiles::LoadFromMemory(std::string_view name, std::vector<uint8_t> bytes, int32_t baseOffset)
{
    // The manager is handed pointers, so the bytes and their one-entry block table stay in deques,
    // where adding more does not move the earlier ones.
    const std::vector<uint8_t>& kept = memoryFiles.emplace_back(std::move(bytes));
    return manager.LoadMemoryStream(name, {&blockTables.emplace_back(kept.data()), 1},
                                    static_cast<int32_t>(kept.size()), baseOffset);
}

} // namespace Vorna
