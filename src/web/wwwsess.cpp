// Web sessions: login time, user and password in an encrypted cookie, with a
// check value once the site has set a key.
#include "kelvoUtils/wwwsess.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kelvoUtils/altr.h"
#include "kelvoUtils/cgi.h"
#include "kelvoUtils/hlr.h"
#include "kelvoUtils/log.h"

namespace {

const char kLoggedOutUser[] = "*!logged out!*";
constexpr size_t kTagSize = 16;  // bytes of the check value kept in the cookie

WwwsessCryptFunc encryptor = nullptr;
WwwsessCryptFunc decryptor = nullptr;
std::string bakedValue;
std::string identEncrypted, identDecrypted;
std::string sessionKey;  // empty: no key set, cookies carry no check value

// ---- SHA-256 and HMAC, for the check value ----

class Sha256 {
 public:
  Sha256() { reset(); }
  void reset() {
    static const uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(h_, init, sizeof h_);
    length_ = 0;
    used_ = 0;
  }
  void update(const void *data, size_t n) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    length_ += n;
    while (n > 0) {
      size_t take = 64 - used_ < n ? 64 - used_ : n;
      std::memcpy(block_ + used_, p, take);
      used_ += take;
      p += take;
      n -= take;
      if (used_ == 64) {
        compress();
        used_ = 0;
      }
    }
  }
  void finish(unsigned char out[32]) {
    uint64_t bits = length_ * 8;
    unsigned char pad = 0x80;
    update(&pad, 1);
    pad = 0;
    while (used_ != 56) update(&pad, 1);
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; i++) lengthBytes[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    update(lengthBytes, 8);
    for (int i = 0; i < 8; i++)
      for (int j = 0; j < 4; j++)
        out[4 * i + j] = static_cast<unsigned char>(h_[i] >> (24 - 8 * j));
  }

 private:
  static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
  void compress() {
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    uint32_t w[64];
    for (int i = 0; i < 16; i++)
      w[i] = static_cast<uint32_t>(block_[4 * i]) << 24 |
             static_cast<uint32_t>(block_[4 * i + 1]) << 16 |
             static_cast<uint32_t>(block_[4 * i + 2]) << 8 | block_[4 * i + 3];
    for (int i = 16; i < 64; i++) {
      uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; i++) {
      uint32_t t1 =
          h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    uint32_t add[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; i++) h_[i] += add[i];
  }

  uint32_t h_[8];
  unsigned char block_[64];
  uint64_t length_;
  size_t used_;
};

void hmacSha256(const std::string &key, const char *data, size_t n, unsigned char out[32]) {
  unsigned char keyBlock[64] = {};
  if (key.size() > 64) {
    Sha256 hash;
    hash.update(key.data(), key.size());
    hash.finish(keyBlock);
  } else {
    std::memcpy(keyBlock, key.data(), key.size());
  }
  unsigned char pad[64];
  for (int i = 0; i < 64; i++) pad[i] = keyBlock[i] ^ 0x36;
  unsigned char inner[32];
  Sha256 hash;
  hash.update(pad, 64);
  hash.update(data, n);
  hash.finish(inner);
  for (int i = 0; i < 64; i++) pad[i] = keyBlock[i] ^ 0x5c;
  hash.reset();
  hash.update(pad, 64);
  hash.update(inner, 32);
  hash.finish(out);
}

// Compares without an early exit, so the time taken tells nothing about
// where a forged check value goes wrong.
bool equalInConstantTime(const unsigned char *a, const unsigned char *b, size_t n) {
  unsigned char diff = 0;
  for (size_t i = 0; i < n; i++) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// ---- the cookie value ----

// Encrypted block, followed by its check value when a key is set, as altr
// text; null after a failure.
const char *bake(const char *user, const char *password) {
  if (!user || !password) {
    die("wwwsess_bakeCookieValue: null user or password");
    return nullptr;
  }
  std::string block(4, '\0');
  block += user;
  if (std::strchr(user, '\t')) {
    die("wwwsess_bakeCookieValue: tab not allowed in username");
    return nullptr;
  }
  block += '\t';
  block += password;
  block += '\0';
  if (block.size() > static_cast<size_t>(INT_MAX / 4)) {
    die("wwwsess_bakeCookieValue: user and password too long");
    return nullptr;
  }
  int32_t now = static_cast<int32_t>(std::time(nullptr));
  std::memcpy(&block[0], &now, 4);
  if (!encryptor) {
    die("wwwsess_bakeCookieValue: no encryptor defined");
    return nullptr;
  }
  int outLen = 0;
  const char *encrypted = encryptor(block.data(), static_cast<int>(block.size()), &outLen);
  if (!encrypted || outLen <= 0 || outLen > INT_MAX / 4) {
    die("wwwsess_bakeCookieValue: encryption failed");
    return nullptr;
  }
  std::string sealed(encrypted, static_cast<size_t>(outLen));
  if (!sessionKey.empty()) {
    unsigned char tag[32];
    hmacSha256(sessionKey, sealed.data(), sealed.size(), tag);
    sealed.append(reinterpret_cast<const char *>(tag), kTagSize);
  }
  altr_init();
  const char *text = altr_bytes(sealed.data(), static_cast<int>(sealed.size()));
  if (text) bakedValue = text;
  altr_end();
  return text ? bakedValue.c_str() : nullptr;
}

bool cookieNameOk(const char *function, const char *name) {
  if (!name || !*name || std::strpbrk(name, "\r\n;= \t")) {
    die("%s: no or unusable cookie name", function);
    return false;
  }
  return true;
}

void sendCookie(const char *cookieName, const char *user, const char *password,
                int expiresInSeconds) {
  if (cgiHeaderIsPrinted()) {
    die("programmer's error in calling wwwsess_start():\ncannot be called after CGI header has "
        "been printed already.");
    return;
  }
  if (!cookieNameOk("wwwsess_start", cookieName)) return;
  const char *value = bake(user, password);
  if (!value) return;
  const char *cookie = cgiConstructCookie(cookieName, value, expiresInSeconds);
  if (cookie) cgiHeaderCookie(nullptr, cookie);
}

char *identCopy(std::string &buffer, const char *in, int len, int *outLen) {
  buffer.assign(in, static_cast<size_t>(len));
  if (outLen) *outLen = len;
  return &buffer[0];
}

void check(const char *cookieName, char **user, char **password, int *age) {
  if (!user) {
    die("wwwsess_check() needs user output location");
    return;
  }
  if (*user) {
    die("wwwsess_check(): *user must be NULL on input");
    return;
  }
  if (password && *password) {
    die("wwwsess_check(): *password must be NULL on input");
    return;
  }
  if (age) *age = 0;
  if (!cookieName) return;
  const char *cookie = cgiReadCookie(cookieName);
  if (!cookie) return;
  altr_init();
  int len = 0;
  const char *decoded = altr_read(cookie, &len);
  std::string sealed = decoded ? std::string(decoded, static_cast<size_t>(len)) : std::string();
  altr_end();
  const size_t tagLen = sessionKey.empty() ? 0 : kTagSize;
  if (sealed.size() < 8 + tagLen) return;
  size_t dataLen = sealed.size() - tagLen;
  if (tagLen) {
    unsigned char tag[32];
    hmacSha256(sessionKey, sealed.data(), dataLen, tag);
    if (!equalInConstantTime(tag, reinterpret_cast<const unsigned char *>(sealed.data() + dataLen),
                             kTagSize)) {
      warnAdd("wwwsess_check",
              "session cookie fails its check value (forged, or baked with another key)");
      return;
    }
  }
  if (!decryptor) {
    die("wwwsess_check: no decryptor defined");
    return;
  }
  int outLen = 0;
  const char *r = decryptor(sealed.data(), static_cast<int>(dataLen), &outLen);
  if (!r || outLen < 7) {
    die("wwwsess_check: outlen=%d", outLen);
    return;
  }
  if (r[outLen - 1] != '\0') {
    die("wwwsess_check: r[outlen]='%c'", r[outLen - 1]);
    return;
  }
  const char *tab =
      static_cast<const char *>(std::memchr(r + 4, '\t', static_cast<size_t>(outLen - 5)));
  if (!tab) {
    die("wwwsess_check: no \\t found");
    return;
  }
  std::string name(r + 4, static_cast<size_t>(tab - r - 4));
  if (name == kLoggedOutUser) return;
  int32_t loginTime;
  std::memcpy(&loginTime, r, 4);
  char *userCopy = hlr_strdup(name.c_str());
  if (!userCopy) return;
  if (password) {
    *password = hlr_strdup(tab + 1);
    if (!*password) {
      hlr_free(userCopy);
      return;
    }
  }
  *user = userCopy;
  if (age)
    *age = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)) -
                                static_cast<uint32_t>(loginTime));
}

}  // namespace

extern "C" {

void wwwsess_register_encrypt(WwwsessCryptFunc encrypt) { encryptor = encrypt; }

void wwwsess_register_decrypt(WwwsessCryptFunc decrypt) { decryptor = decrypt; }

char *wwwsession_identEncrypt(const char *in, int len, int *outLen) {
  if (len <= 0 || !in) {
    die("cannot encrypt %d bytes", len);
    return nullptr;
  }
  try {
    return identCopy(identEncrypted, in, len, outLen);
  } catch (...) {
    die("cannot encrypt %d bytes", len);
    return nullptr;
  }
}

char *wwwsession_identDecrypt(const char *in, int len, int *outLen) {
  if (len <= 0 || !in) {
    die("identDecrypt: input was not generated by identEncrypt");
    return nullptr;
  }
  try {
    return identCopy(identDecrypted, in, len, outLen);
  } catch (...) {
    die("identDecrypt: input was not generated by identEncrypt");
    return nullptr;
  }
}

void wwwsess_keySet(const unsigned char *keyBytes, int len) {
  if (!keyBytes && len == 0) {
    sessionKey.clear();
    return;
  }
  if (!keyBytes || len < 16 || len > 1024) {
    die("wwwsess_keySet: a key of 16 to 1024 bytes is needed (got %d)", keyBytes ? len : 0);
    return;
  }
  sessionKey.assign(reinterpret_cast<const char *>(keyBytes), static_cast<size_t>(len));
}

void wwwsess_start(const char *cookieName, const char *user, const char *password,
                   int expiresInSeconds) {
  try {
    sendCookie(cookieName, user, password, expiresInSeconds);
  } catch (...) {
    die("wwwsess_start: out of memory");
  }
}

void wwwsess_logout(const char *cookieName) {
  try {
    sendCookie(cookieName, kLoggedOutUser, "", -1);
  } catch (...) {
    die("wwwsess_logout: out of memory");
  }
}

int wwwsess_fake(const char *cookieName, const char *user, const char *password) {
  try {
    if (!cookieNameOk("wwwsess_fake", cookieName)) return -1;
    const char *value = bake(user, password);
    if (!value) return -1;
    std::string cookie = cookieName;
    cookie += '=';
    cookie += cgiEncodeW(value);
    return setenv("HTTP_COOKIE", cookie.c_str(), 1);
  } catch (...) {
    die("wwwsess_fake: out of memory");
    return -1;
  }
}

void wwwsess_check(const char *cookieName, char **user, char **password, int *age) {
  try {
    check(cookieName, user, password, age);
  } catch (...) {
    die("wwwsess_check: out of memory");
  }
}

}  // extern "C"
