/*
 * Supplies the libcrypto functions that the kit calls as forwarders sharing one library object,
 * `gCrypto`. Code such as LinkCipher.cpp includes the usual OpenSSL headers and calls these
 * functions by name, and each call passes through its forwarder here to the function of the same
 * name in the loaded library. The OpenSSL headers are included here too, so the compiler checks
 * each forwarder against the real declaration: a return type that differs from the header's does
 * not compile. As the player is not linked to libcrypto, a function that the kit starts to call
 * needs an entry here first, or its call has nothing to bind to.
 */
#include "Platform/System/SharedLibrary.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

// OpenSSL's libcrypto, loaded by the first link that exchanges keys or encrypts a payload rather than with the player:
// its loading and relocation were a share of the start of every game, networked or not. Each function that the kit
// calls is defined here under libcrypto's own name and hands the call on to the loaded library; the player is not
// linked to it.

namespace Vorna {
namespace {

// `constinit` makes the compiler reject any initializer that would have to run at start-up. The
// object is therefore ready before the dynamic initializers of other source files run, and a
// forwarder called from one of them finds it constructed. The name carries libcrypto's ABI number,
// 3, so the headers used to build this file must belong to the same major version: the signatures
// and structures they declare are those the loaded library expects.
constinit RequiredLibrary gCrypto{"libcrypto.so.3"};

} // namespace
} // namespace Vorna

// An entry gives the library object, the return type, the function's name, its parameter list and
// the list of arguments to pass on. Both lists stand in parentheses so that their commas do not
// split them into further macro arguments; a function without parameters gives `()` twice. The
// argument list must name the parameters in the order of the declaration: swapping two of the same
// type, such as `key` and `iv` in `EVP_EncryptInit_ex`, would still compile and hand the library
// the wrong bytes.
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, CRYPTO_memcmp, (const void* in_a, const void* in_b, size_t len),
                         (in_a, in_b, len))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void* ptr),
                         (ctx, type, arg, ptr))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DecryptFinal_ex,
                         (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl), (ctx, outm, outl))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DecryptInit_ex,
                         (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                          const unsigned char* iv),
                         (ctx, cipher, impl, key, iv))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DecryptUpdate,
                         (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                         (ctx, out, outl, in, inl))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DigestFinal_ex,
                         (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
                         (ctx, type, impl))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt),
                         (ctx, d, cnt))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_EncryptFinal_ex,
                         (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_EncryptInit_ex,
                         (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                          const unsigned char* iv),
                         (ctx, cipher, impl, key, iv))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_EncryptUpdate,
                         (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                         (ctx, out, outl, in, inl))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, EVP_MD_CTX*, EVP_MD_CTX_new, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, void, EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, EVP_PKEY_CTX*, EVP_PKEY_CTX_new, (EVP_PKEY * pkey, ENGINE* e), (pkey, e))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, EVP_PKEY_CTX*, EVP_PKEY_CTX_new_id, (int id, ENGINE* e), (id, e))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_derive, (EVP_PKEY_CTX * ctx, unsigned char* key, size_t* keylen),
                         (ctx, key, keylen))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_derive_init, (EVP_PKEY_CTX * ctx), (ctx))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_derive_set_peer, (EVP_PKEY_CTX * ctx, EVP_PKEY* peer),
                         (ctx, peer))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_get_raw_public_key,
                         (const EVP_PKEY* pkey, unsigned char* pub, size_t* len), (pkey, pub, len))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_keygen, (EVP_PKEY_CTX * ctx, EVP_PKEY** ppkey), (ctx, ppkey))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, EVP_PKEY_keygen_init, (EVP_PKEY_CTX * ctx), (ctx))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, EVP_PKEY*, EVP_PKEY_new_raw_public_key,
                         (int type, ENGINE* e, const unsigned char* pub, size_t len), (type, e, pub, len))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, const EVP_CIPHER*, EVP_chacha20_poly1305, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, const EVP_MD*, EVP_sha256, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, unsigned char*, HMAC,
                         (const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data,
                          size_t data_len, unsigned char* md, unsigned int* md_len),
                         (evp_md, key, key_len, data, data_len, md, md_len))
VORNA_FORWARD_TO_LIBRARY(Vorna::gCrypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))

#undef VORNA_CRYPTO_FORWARD
