// Every Argon2id hash that the game makes in the test binary passes here
// (the binary is linked with --wrap=crypto_pwhash) and is counted.
#include <sodium.h>

#include <atomic>

#include "support/harness.h"

namespace {

std::atomic<long> hashes{0};

}  // namespace

extern "C" int __real_crypto_pwhash(unsigned char* out, unsigned long long outlen, const char* passwd,
                                    unsigned long long passwdlen, const unsigned char* salt,
                                    unsigned long long opslimit, size_t memlimit, int alg);

extern "C" int __wrap_crypto_pwhash(unsigned char* out, unsigned long long outlen, const char* passwd,
                                    unsigned long long passwdlen, const unsigned char* salt,
                                    unsigned long long opslimit, size_t memlimit, int alg) {
    ++hashes;
    return __real_crypto_pwhash(out, outlen, passwd, passwdlen, salt, opslimit, memlimit, alg);
}

namespace dravenmoor::harness {

long PasswordHashCount() { return hashes; }

}  // namespace dravenmoor::harness
