/*
 * Fetches one web address as text with libcurl and follows redirects itself. fetch_text loops over
 * hops. For each hop, perform resets the single reused easy handle and sets every option again,
 * while on_header and on_body fill that hop's Hop record. A redirect found in the head stops the
 * transfer, and its Location is resolved against the current address. Otherwise the curl code and
 * the Hop flags become one fixed failure kind or the decoded body, all under one shared deadline.
 */
#include "http_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "ca_bundle.hpp"
#include "url_text.hpp"
#include "utf8_lossy.hpp"
#include "whatwg_url.hpp"

namespace quillon::http {
namespace {

using Clock = std::chrono::steady_clock;
using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

Failure with_address(std::string_view kind, const WhatwgUrl& url) {
  std::string text(kind);
  text.append(" for url (").append(url.href_without_credentials()).append(")");
  return Failure{std::move(text)};
}

// Checked on every hop, so a redirect to a hostless or non-HTTP address ends the chain with a
// builder error naming that address.
bool fetchable(const WhatwgUrl& url) {
  return url.host && (url.scheme == "http" || url.scheme == "https");
}

// Other 3xx codes, 304 among them, are treated as final responses whose body is returned.
bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Written by the callbacks; fetch_text makes a fresh one per hop, so no flag or Location carries
// into the next request.
struct Hop {
  CURL* easy = nullptr;
  bool head_done = false;
  bool redirect = false;
  std::string location;
  std::optional<std::string> pending_location;  // Location of the head being read
  std::string body;
  bool too_large = false;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Trailing CR and LF go too, because curl passes each header line with its line ending.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((s[i] | 0x20) != (prefix[i] | 0x20)) return false;
  return true;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  std::string_view line(data, size * count);
  // A blank line ends a head; the status is read only then, so it belongs to that head.
  if (trim(line).empty()) {
    long status = 0;
    curl_easy_getinfo(hop->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {  // an interim head; the real one follows
      hop->pending_location.reset();
      return size * count;
    }
    hop->head_done = true;
    // A redirect status without a Location header is kept as the final response.
    if (is_redirect_status(status) && hop->pending_location) {
      hop->redirect = true;
      hop->location = *hop->pending_location;
      return 0;  // a followed redirect's body is never read
    }
  } else if (starts_with_nocase(line, "location:")) {
    // Offset 9 skips "location:"; a later Location in the same head replaces an earlier one.
    hop->pending_location = std::string(trim(line.substr(9)));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  // Checked before appending: with the 16 MiB limit, a chunk that would bring the total to
  // 16777217 bytes drops all data and sets too_large, which fetch_text tests ahead of the curl
  // code.
  if (hop->body.size() + size * count > body_limit) {
    hop->too_large = true;
    hop->body = {};
    return 0;  // ends the transfer
  }
  hop->body.append(data, size * count);
  return size * count;
}

void set_text(CURL* easy, CURLoption option, const std::string& value) {
  curl_easy_setopt(easy, option, value.c_str());
}

// One request of the chain; curl copies every text option, so the locals may go after it.
CURLcode perform(CURL* easy, const WhatwgUrl& url, Clock::time_point deadline, const EnvLookup& env,
                 Hop& hop) {
  // Clears every option the previous hop set on the reused handle.
  curl_easy_reset(easy);
  hop.easy = easy;
  WhatwgUrl target = url;
  target.fragment.reset();
  set_text(easy, CURLOPT_URL, target.href_without_credentials());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // fetch_text follows redirects instead, so each target gets the scheme check and its own proxy
  // choice.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set_text(easy, CURLOPT_USERAGENT, std::string(user_agent));
  HeaderList headers(curl_slist_append(nullptr, ("Accept: " + std::string(accept)).c_str()), curl_slist_free_all);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

  auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Kept at one millisecond or more because curl reads zero as no timeout; a deadline already past
  // returns a timeout below without sending.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(remaining, 1)));

  std::string_view roots = ca_bundle();
  curl_blob blob{const_cast<char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  // With no CA directory, peers, proxies included, are verified only against the bundled roots.
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO_BLOB, &blob);
  curl_easy_setopt(easy, CURLOPT_PROXY_CAPATH, nullptr);

  // Set explicitly every time so curl never falls back to its own reading of the environment.
  ProxyChoice proxy = choose_proxy(url.scheme, env);
  set_text(easy, CURLOPT_PROXY, proxy.proxy);
  set_text(easy, CURLOPT_NOPROXY, proxy.no_proxy);
  // Keeps the proxy's CONNECT response out of on_header, which would otherwise take its blank line
  // as the end of the real head.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  if (!url.username.empty() || !url.password.empty()) {
    // The parsed address keeps userinfo percent-encoded, so it is decoded before being passed to
    // curl.
    set_text(easy, CURLOPT_USERNAME, percent_decode(url.username));
    set_text(easy, CURLOPT_PASSWORD, percent_decode(url.password));
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  }

  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &hop);
  // A declared length past the limit is refused before any of the body comes.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body_limit));
  if (remaining <= 0) return CURLE_OPERATION_TIMEDOUT;
  return curl_easy_perform(easy);
}

}  // namespace

Result<std::string> fetch_text(std::string_view url_text, const EnvLookup& env) {
  static std::once_flag curl_ready;
  // curl_global_init must run once, before the first easy handle is created.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::optional<WhatwgUrl> url = parse_whatwg_url(url_text);
  if (!url) return fail(std::string(builder_error));
  EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return fail(std::string(builder_error));

  const Clock::time_point deadline = Clock::now() + time_limit;
  // The n-th response is handled with redirects at n-1, so the eleventh redirecting response fails
  // with redirect_error: at most max_redirects are followed.
  for (int redirects = 0;; ++redirects) {
    if (!fetchable(*url)) return with_address(builder_error, *url);
    Hop hop;
    CURLcode code = perform(easy.get(), *url, deadline, env, hop);
    // Checked before the curl code, which is a write error whenever on_header stopped the
    // transfer.
    if (hop.redirect) {
      std::optional<WhatwgUrl> target = parse_whatwg_url(hop.location, &*url);
      if (!target) return with_address(builder_error, *url);
      if (redirects == max_redirects) return with_address(redirect_error, *url);
      url = std::move(target);
      continue;
    }
    if (hop.too_large || code == CURLE_FILESIZE_EXCEEDED) return with_address(body_limit_error, *url);
    if (code == CURLE_OK) return decode_utf8_lossy(hop.body);
    if (code == CURLE_URL_MALFORMAT) return with_address(builder_error, *url);
    // A failure after a complete head is reported without the address.
    if (hop.head_done) return fail(std::string(body_error));
    return with_address(send_error, *url);
  }
}

}  // namespace quillon::http
