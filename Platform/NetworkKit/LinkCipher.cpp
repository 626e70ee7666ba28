/*
 * Provides the cryptography of a link: password proofs, an X25519 key exchange and authenticated
 * encryption of payloads. Each side creates a `KeyExchange`, sends its public key and passes the
 * other's to `Agree`; both arrive at the same secret, from which `LinkCipher` derives one key for
 * each direction. `Seal` then puts a counter in front of each message and a tag behind it, and
 * `Open` on the other side rebuilds the nonce from that counter and returns the content only if
 * the tag fits.
 */
#include "Platform/NetworkKit/LinkCipher.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <string_view>

namespace Vorna::NetworkKit {
namespace {

// The sizes that ChaCha20-Poly1305 uses in OpenSSL, apart from the counter, which fills the last 8
// of the nonce's 12 bytes.
constexpr size_t kNonceBytes = 12;
constexpr size_t kCounterBytes = 8;
constexpr size_t kTagBytes = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Hashes the label, the secret and both public keys with SHA-256. The keys go in by role, acceptor
// first, not as own and remote: otherwise the two ends would hash them in different orders and get
// different keys.
std::array<uint8_t, 32> DeriveKey(const std::array<uint8_t, 32>& secret, std::string_view label,
                                  const PublicKey& acceptorKey, const PublicKey& connectorKey)
{
    std::array<uint8_t, 32> key{};
    EVP_MD_CTX* hash = EVP_MD_CTX_new();
    EVP_DigestInit_ex(hash, EVP_sha256(), nullptr);
    EVP_DigestUpdate(hash, label.data(), label.size());
    EVP_DigestUpdate(hash, secret.data(), secret.size());
    EVP_DigestUpdate(hash, acceptorKey.data(), acceptorKey.size());
    EVP_DigestUpdate(hash, connectorKey.data(), connectorKey.size());
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash, key.data(), &length);
    EVP_MD_CTX_free(hash);
    return key;
}

std::array<uint8_t, kNonceBytes> NonceOf(const uint8_t* counter)
{
    std::array<uint8_t, kNonceBytes> nonce{};
    // The first four bytes stay zero. The counter's bytes are used as they lie in the message, so
    // both ends form the same nonce whatever their byte order.
    std::memcpy(nonce.data() + kNonceBytes - kCounterBytes, counter, kCounterBytes);
    return nonce;
}

} // namespace

void FillRandom(std::span<uint8_t> bytes)
{
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
}

std::array<uint8_t, kProofBytes> ProvePassword(std::span<const uint8_t> password, std::span<const uint8_t> challenge,
                                               std::span<const uint8_t> transcript)
{
    // An empty span may have a null pointer. This gives HMAC a valid address with length 0, so an
    // empty password is a key of no bytes rather than a missing key.
    static constexpr uint8_t kNoKey = 0;
    std::vector<uint8_t> message(challenge.begin(), challenge.end());
    message.insert(message.end(), transcript.begin(), transcript.end());
    std::array<uint8_t, kProofBytes> proof{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), password.empty() ? &kNoKey : password.data(), static_cast<int>(password.size()), message.data(),
         message.size(), proof.data(), &length);
    return proof;
}

bool ProofsMatch(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    // The sizes come first because `CRYPTO_memcmp` reads the same number of bytes from both. Its
    // running time does not depend on where the bytes differ, so it tells nothing about how much
    // of a proof was right.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A constructor has no result to return, so a failure shows as a null `m_Key`, on which `Agree`
// gives `nullopt`. A key whose public half cannot be read is released again, since the other side
// could never be told it.
KeyExchange::KeyExchange()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    if (context != nullptr && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &m_Key) == 1) {
        size_t length = m_PublicKey.size();
        if (EVP_PKEY_get_raw_public_key(m_Key, m_PublicKey.data(), &length) != 1 || length != m_PublicKey.size()) {
            EVP_PKEY_free(m_Key);
            m_Key = nullptr;
        }
    }
    EVP_PKEY_CTX_free(context);
}

KeyExchange::~KeyExchange()
{
    EVP_PKEY_free(m_Key);
}

std::optional<std::array<uint8_t, 32>> KeyExchange::Agree(const PublicKey& remote) const
{
    if (m_Key == nullptr)
        return std::nullopt;
    EVP_PKEY* peerKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, remote.data(), remote.size());
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_Key, nullptr);
    std::array<uint8_t, 32> secret{};
    size_t length = secret.size();
    const bool agreed = peerKey != nullptr && context != nullptr && EVP_PKEY_derive_init(context) == 1 &&
                        EVP_PKEY_derive_set_peer(context, peerKey) == 1 &&
                        EVP_PKEY_derive(context, secret.data(), &length) == 1 && length == secret.size();
    // Both are released before the result is looked at, so success and failure free them alike;
    // OpenSSL accepts null for either.
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(peerKey);
    if (!agreed)
        return std::nullopt;
    return secret;
}

LinkCipher::LinkCipher(const std::array<uint8_t, 32>& sharedSecret, const PublicKey& acceptorKey,
                       const PublicKey& connectorKey, bool acceptor)
{
    const auto toConnector = DeriveKey(sharedSecret, "acceptor to connector", acceptorKey, connectorKey);
    const auto toAcceptor = DeriveKey(sharedSecret, "connector to acceptor", acceptorKey, connectorKey);
    // One end's send key is the other's receive key. With a single key for both directions, the
    // two ends' separate counters would use the same nonces under it, which this cipher must never
    // do.
    m_SendKey = acceptor ? toConnector : toAcceptor;
    m_ReceiveKey = acceptor ? toAcceptor : toConnector;
}

// Appends to `out` and keeps what is there, so a caller can write a header first. A payload of 100
// bytes adds 124: 8 of counter, 100 of cipher text and 16 of tag. `plain` must not point into
// `out`, because the resize may move its storage.
void LinkCipher::Seal(std::span<const uint8_t> plain, std::vector<uint8_t>& out)
{
    uint8_t counter[kCounterBytes];
    const uint64_t value = m_SendCounter++;
    std::memcpy(counter, &value, kCounterBytes);
    const auto nonce = NonceOf(counter);

    const size_t start = out.size();
    out.resize(start + kCounterBytes + plain.size() + kTagBytes);
    std::memcpy(out.data() + start, counter, kCounterBytes);
    uint8_t* cipherText = out.data() + start + kCounterBytes;

    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    EVP_EncryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, m_SendKey.data(), nonce.data());
    EVP_EncryptUpdate(context.get(), cipherText, &length, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(context.get(), cipherText + length, &length);
    // The tag exists only once the final step has run. Its place follows from the plain size, as
    // the cipher text is exactly as long as the plain text.
    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, kTagBytes, cipherText + plain.size());
}

// Needs nothing from earlier messages, as each carries its own counter, so they can be opened in
// any order. `kSealOverheadBytes` must equal the counter and tag together, or the offsets below
// would miss the tag.
std::optional<std::vector<uint8_t>> LinkCipher::Open(std::span<const uint8_t> sealed) const
{
    if (sealed.size() < kSealOverheadBytes)
        return std::nullopt;
    const auto nonce = NonceOf(sealed.data());
    const size_t plainBytes = sealed.size() - kSealOverheadBytes;
    const uint8_t* cipherText = sealed.data() + kCounterBytes;
    std::vector<uint8_t> plain(plainBytes);

    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    uint8_t tag[kTagBytes];
    std::memcpy(tag, cipherText + plainBytes, kTagBytes);
    // The tag has to be set before the final step, which is where it is compared. Until then the
    // decrypted bytes are unverified, so a failure discards them and returns none.
    if (EVP_DecryptInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, m_ReceiveKey.data(), nonce.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &length, cipherText, static_cast<int>(plainBytes)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, kTagBytes, tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(), plain.data() + length, &length) != 1)
        return std::nullopt;
    return plain;
}

} // namespace Vorna::NetworkKit
