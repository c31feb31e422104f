// The crash test plays thousands of visits, each of which logs in once: it
// makes the stored form of a password with a quick keyed hash of the
// password and the salt (BLAKE2b) in place of Argon2id, whose cost is the
// point of it in the game and only time here. The binary is linked with
// --wrap=crypto_pwhash; every stored form of a run is made here alike, so a
// password has one stored form in every copy of the folder, as in the game.
#include <sodium.h>

extern "C" int __wrap_crypto_pwhash(unsigned char* out, unsigned long long outlen, const char* passwd,
                                    unsigned long long passwdlen, const unsigned char* salt,
                                    unsigned long long /*opslimit*/, size_t /*memlimit*/, int /*alg*/) {
    return crypto_generichash(out, static_cast<size_t>(outlen), reinterpret_cast<const unsigned char*>(passwd),
                              passwdlen, salt, crypto_pwhash_SALTBYTES);
}
