// Web sessions: login time, user and password in an encrypted cookie, with a
// check value once the site has set a key.
#include "kelvoUtils/wwwsess.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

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

// User name written by wwwsess_logout(); wwwsess_check() treats a cookie carrying it as no
// session.
const char kLoggedOutUser[] = "*!logged out!*";
// HMAC-SHA256 gives 32 bytes, of which only the first 16 are stored and compared.
constexpr size_t kTagSize = 16;  // bytes of the check value kept in the cookie

// Registered cipher pair; baking or checking calls die() while the needed function is null.
WwwsessCryptFunc encryptor = nullptr;
WwwsessCryptFunc decryptor = nullptr;
// Holds the last baked value; the pointer bake() returns stays valid until the next bake.
std::string bakedValue;
// Output buffers of the pass-through cipher, one per direction, overwritten on each call.
std::string identEncrypted, identDecrypted;
std::string sessionKey;  // empty: no key set, cookies carry no check value
bool insecurePassThrough = false;

// ---- the check value ----

void hmacSha256(const std::string &key, const char *data, size_t n, unsigned char out[32]) {
  unsigned int outLen = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char *>(data), n, out, &outLen);
}

// The pass-through pair is only for tests and local tools: without a key it
// sends the password readable and accepts a cookie made by hand as any user.
bool passThroughRefused(const char *function, bool baking) {
  // Refuses only when the registered function for this direction is the pass-through one, no key
  // is set and no opt-in was given.
  bool identity =
      baking ? encryptor == wwwsession_identEncrypt : decryptor == wwwsession_identDecrypt;
  if (!identity || !sessionKey.empty() || insecurePassThrough) return false;
  die("%s: the pass-through cipher without a site key is refused (the password would be "
      "readable and any cookie made by hand a session); set a key with wwwsess_keySet, register "
      "a real cipher, or opt in with wwwsess_allowInsecurePassThrough",
      function);
  return true;
}

// ---- the cookie value ----

// Encrypted block, followed by its check value when a key is set, as altr
// text; null after a failure.
const char *bake(const char *user, const char *password) {
  // Builds the plain block: 4 bytes of login time in host byte order, the user, a tab, the
  // password and a closing NUL. User "ann" with password "pw" makes 4+3+1+2+1 = 11 bytes. The time
  // fills the first 4 bytes once the size has been checked.
  if (!user || !password) {
    die("wwwsess_bakeCookieValue: null user or password");
    return nullptr;
  }
  std::string block(4, '\0');
  block += user;
  // The tab separates user from password when the block is read back, so a user name may not
  // contain one.
  if (std::strchr(user, '\t')) {
    die("wwwsess_bakeCookieValue: tab not allowed in username");
    return nullptr;
  }
  block += '\t';
  block += password;
  block += '\0';
  // Keeps the size far below INT_MAX so the int conversions passed to the cipher hold.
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
  if (passThroughRefused("wwwsess_bakeCookieValue", true)) return nullptr;
  int outLen = 0;
  const char *encrypted = encryptor(block.data(), static_cast<int>(block.size()), &outLen);
  if (!encrypted || outLen <= 0 || outLen > INT_MAX / 4) {
    die("wwwsess_bakeCookieValue: encryption failed");
    return nullptr;
  }
  // The check value covers the encrypted bytes, so check() can verify a cookie before decrypting
  // it.
  std::string sealed(encrypted, static_cast<size_t>(outLen));
  if (!sessionKey.empty()) {
    unsigned char tag[32];
    hmacSha256(sessionKey, sealed.data(), sealed.size(), tag);
    sealed.append(reinterpret_cast<const char *>(tag), kTagSize);
  }
  altr_init();
  const char *text = altr_bytes(sealed.data(), static_cast<int>(sealed.size()));
  // The text is copied before altr_end() is called.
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

// Sends a new session cookie in the CGI header, so it must run before the header is printed.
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

// Body of the pass-through cipher: the output is a copy of the input in buffer, valid until the
// next call that uses the same buffer.
char *identCopy(std::string &buffer, const char *in, int len, int *outLen) {
  buffer.assign(in, static_cast<size_t>(len));
  if (outLen) *outLen = len;
  return &buffer[0];
}

// Sets *user, optionally *password, to new copies and *age to seconds since login, but only when
// the check value matches, the block decrypts to a well-formed form, the user is not the
// logged-out marker and the login time is not in the future. Outputs must be null on entry; on any
// failure they stay null and *age stays 0.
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
  // With a key set, the last 16 bytes are the check value, and the encrypted part before them must
  // hold at least 8 bytes.
  const size_t tagLen = sessionKey.empty() ? 0 : kTagSize;
  if (sealed.size() < 8 + tagLen) return;
  size_t dataLen = sealed.size() - tagLen;
  if (tagLen) {
    unsigned char tag[32];
    hmacSha256(sessionKey, sealed.data(), dataLen, tag);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (CRYPTO_memcmp(tag, sealed.data() + dataLen, kTagSize) != 0) {
      warnAdd("wwwsess_check",
              "session cookie fails its check value (forged, or baked with another key)");
      return;
    }
  }
  if (!decryptor) {
    die("wwwsess_check: no decryptor defined");
    return;
  }
  if (passThroughRefused("wwwsess_check", false)) return;
  int outLen = 0;
  const char *r = decryptor(sealed.data(), static_cast<int>(dataLen), &outLen);
  // The decrypted block must hold at least 7 bytes and end in a NUL.
  if (!r || outLen < 7) {
    die("wwwsess_check: outlen=%d", outLen);
    return;
  }
  if (r[outLen - 1] != '\0') {
    die("wwwsess_check: r[outlen]='%c'", r[outLen - 1]);
    return;
  }
  // The tab is searched between the time field and the final NUL, i.e. bytes 4 to outLen-2; an
  // 11-byte block searches 6 bytes.
  const char *tab =
      static_cast<const char *>(std::memchr(r + 4, '\t', static_cast<size_t>(outLen - 5)));
  if (!tab) {
    die("wwwsess_check: no \\t found");
    return;
  }
  std::string name(r + 4, static_cast<size_t>(tab - r - 4));
  // A logged-out cookie is no session; the outputs stay untouched.
  if (name == kLoggedOutUser) return;
  int32_t loginTime;
  std::memcpy(&loginTime, r, 4);
  // Seconds since login, in the same 32-bit arithmetic the time was stored
  // in. A login in the future would give a negative age that no "age > limit"
  // test catches: such a cookie is no session.
  int32_t sessionAge = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)) -
                                            static_cast<uint32_t>(loginTime));
  // Login 1000 with now 1060 gives 60. Login 1100 with now 1060 wraps to 4294967256, which as
  // int32 is -40 and is refused.
  if (sessionAge < 0) {
    warnAdd("wwwsess_check", "session cookie with a login time in the future");
    return;
  }
  // *user is set only after the password copy has also succeeded, so a failure leaves both outputs
  // null.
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
  if (age) *age = sessionAge;
}

}  // namespace

extern "C" {

void wwwsess_register_encrypt(WwwsessCryptFunc encrypt) { encryptor = encrypt; }

void wwwsess_register_decrypt(WwwsessCryptFunc decrypt) { decryptor = decrypt; }

// Pass-through encryptor: returns a copy of the input, not an encryption. Without a key or opt-in,
// passThroughRefused() blocks its use.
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

// Null with length 0 removes the key. Otherwise 16 to 1024 bytes are required, and a refused key
// leaves the previous one. Cookies baked under a different key fail the check value.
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

void wwwsess_allowInsecurePassThrough(int on) { insecurePassThrough = on != 0; }

// These wrappers keep C++ exceptions from crossing the C interface; an allocation failure ends in
// die().
void wwwsess_start(const char *cookieName, const char *user, const char *password,
                   int expiresInSeconds) {
  try {
    sendCookie(cookieName, user, password, expiresInSeconds);
  } catch (...) {
    die("wwwsess_start: out of memory");
  }
}

// Replaces the session cookie with one for the logged-out user with an empty password, passing -1
// as the expiry to cgiConstructCookie.
void wwwsess_logout(const char *cookieName) {
  try {
    sendCookie(cookieName, kLoggedOutUser, "", -1);
  } catch (...) {
    die("wwwsess_logout: out of memory");
  }
}

// Bakes a value as wwwsess_start() would, but puts "name=value" into HTTP_COOKIE instead of
// sending it, replacing what was there. It returns setenv's result, or -1 on failure.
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
