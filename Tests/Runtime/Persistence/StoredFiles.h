#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

#include <gmock/gmock.h>

namespace Vorna {

/// An asset with fields of several widths and a reference, which notes how it was loaded.
class Parcel final : public NamedObject {
    VORNA_TEST_CLASS(Parcel, NamedObject, 250)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override { weight = kWeightAfterReset; }
    void CheckConsistency() override { wasChecked = true; }
    void OnAfterThreadedLoad() override;
    void OnAfterLoad(LoadMode mode) override;

    static constexpr float kInitialWeight = 1;
    static constexpr float kWeightAfterReset = 2;

    uint8_t grade = 0;
    float weight = kInitialWeight;
    std::vector<int16_t> sizes;
    PPtr<Parcel> next;

    int readCount = 0;
    bool wasReadExactly = false;
    bool wasChecked = false;
    std::vector<LoadMode> awakenings;

    static inline std::function<void(Parcel&)> onAfterThreadedLoad;
    static inline std::function<void(Parcel&)> onAfterLoad;
};

/// An engine with a persistent manager over an empty data folder. A test fails on any log line that it has not taken.
class StoredFiles : public testing::Test {
protected:
    StoredFiles();
    ~StoredFiles() override;

    static StoredObject& AddParcel(DataFile& file, std::string_view name, int32_t pathID = 0);
    void WriteGame(const FileOptions& options = {});
    /// Replaces any stream of that name.
    bool LoadFromMemory(std::string_view name, std::vector<uint8_t> bytes, int32_t baseOffset = 0);

    int32_t GetID(const StoredReference& stored)
    {
        return manager.GetInstanceIDForPathID(stored.fileName, stored.pathID);
    }
    template <class T = Parcel> T* Load(const StoredReference& stored) { return PPtr<T>(GetID(stored)); }

    LogCapture log;
    TemporaryFolder folder;
    std::deque<std::vector<uint8_t>> memoryFiles;
    std::deque<const uint8_t*> blockTables;
    PlayerPersistentManager manager;
    ScopedEngine engine;
    GameData game;
};

} // namespace Vorna
