#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct evp_pkey_st;

// The cryptography of a link: an X25519 key exchange, a key for each direction, ChaCha20-Poly1305 on every payload,
// and the keyed hash that answers a password challenge. Over OpenSSL; any thread, one object per thread at a time.

namespace Vorna::NetworkKit {

inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kChallengeBytes = 32;
inline constexpr size_t kProofBytes = 32;
inline constexpr size_t kSealOverheadBytes = 8 + 16; ///< The message counter and the tag.

using PublicKey = std::array<uint8_t, kPublicKeyBytes>;

/// Random bytes from the system's generator.
void FillRandom(std::span<uint8_t> bytes);

/// The keyed hash of a challenge and the link's public keys under a password: what proves that a side knows the
/// password without sending it. Compare proofs with `ProofsMatch`, which takes the same time for any mismatch.
std::array<uint8_t, kProofBytes> ProvePassword(std::span<const uint8_t> password, std::span<const uint8_t> challenge,
                                               std::span<const uint8_t> transcript);
bool ProofsMatch(std::span<const uint8_t> a, std::span<const uint8_t> b);

/// One side's key pair for one link.
class KeyExchange {
public:
    KeyExchange();
    ~KeyExchange();
    KeyExchange(const KeyExchange&) = delete;
    KeyExchange& operator=(const KeyExchange&) = delete;

    bool IsValid() const { return m_Key != nullptr; }
    const PublicKey& GetPublicKey() const { return m_PublicKey; }
    /// The shared secret with the other side's public key; none when the key is unusable.
    std::optional<std::array<uint8_t, 32>> Agree(const PublicKey& remote) const;

private:
    ::evp_pkey_st* m_Key = nullptr;
    PublicKey m_PublicKey{};
};

/// Seals what one side sends and opens what it receives, once the keys are agreed.
class LinkCipher {
public:
    /// `acceptor` tells the two directions apart: each side sends with the key the other receives with.
    LinkCipher(const std::array<uint8_t, 32>& sharedSecret, const PublicKey& acceptorKey, const PublicKey& connectorKey,
               bool acceptor);

    /// The counter, the encrypted bytes and the tag, appended to `out`.
    void Seal(std::span<const uint8_t> plain, std::vector<uint8_t>& out);
    /// None when the tag does not match.
    std::optional<std::vector<uint8_t>> Open(std::span<const uint8_t> sealed) const;

private:
    std::array<uint8_t, 32> m_SendKey{};
    std::array<uint8_t, 32> m_ReceiveKey{};
    uint64_t m_SendCounter = 0;
};

} // namespace Vorna::NetworkKit
