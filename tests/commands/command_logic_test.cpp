// Pure rules of the commands: argument texts, addresses, body decoding and proxy choice.

#include <gtest/gtest.h>

#include <map>

#include "command_args.hpp"
#include "proxy_settings.hpp"
#include "url_text.hpp"
#include "utf8_lossy.hpp"
#include "whatwg_url.hpp"

namespace quillon {
namespace {

using nlohmann::json;

struct ArgCase {
  const char* label;
  CommandArgs args;
  const char* expected;  // nullptr: read succeeds with "x"
};

const std::string prefix = "invalid args `url` for command `fetch_url`: ";

TEST(CommandArgs, ReadsTextOrNamesTheFault) {
  const std::vector<ArgCase> cases = {
      {"text", json{{"url", "x"}, {"other", 1}}, nullptr},
      {"missing", json::object(), "command fetch_url missing required key url"},
      {"not an object", json::array({"x"}), "command fetch_url missing required key url"},
      {"bytes", CommandBytes{1, 2}, "command fetch_url expected a value for key url but the IPC call used a bytes payload"},
      {"null", json{{"url", nullptr}}, "invalid type: null, expected a string"},
      {"true", json{{"url", true}}, "invalid type: boolean `true`, expected a string"},
      {"false", json{{"url", false}}, "invalid type: boolean `false`, expected a string"},
      {"integer", json{{"url", 42}}, "invalid type: integer `42`, expected a string"},
      {"negative", json{{"url", -7}}, "invalid type: integer `-7`, expected a string"},
      {"unsigned", json{{"url", 18446744073709551615ull}}, "invalid type: integer `18446744073709551615`, expected a string"},
      {"fraction", json{{"url", 1.5}}, "invalid type: floating point `1.5`, expected a string"},
      {"whole float", json::parse(R"({"url": 2.0})"), "invalid type: floating point `2.0`, expected a string"},
      {"large float", json::parse(R"({"url": 1e21})"), "invalid type: floating point `1000000000000000000000.0`, expected a string"},
      {"list", json{{"url", json::array()}}, "invalid type: sequence, expected a string"},
      {"map", json{{"url", json::object()}}, "invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto url = read_text_arg(c.args, "fetch_url", "url");
    if (!c.expected) {
      ASSERT_TRUE(url.ok());
      EXPECT_EQ(url.value(), "x");
    } else {
      ASSERT_FALSE(url.ok());
      EXPECT_EQ(url.error(), prefix + c.expected);
    }
  }
}

TEST(CommandArgs, CanLeaveTheWrongValueOut) {
  auto value = read_text_arg(json{{"value", 123456}}, "secret_write", "value", EchoValue::no);
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error(), "invalid args `value` for command `secret_write`: invalid type: integer, expected a string");
}

struct AddressCase {
  const char* input;
  const char* expected;  // nullptr: no valid address
};

TEST(WhatwgUrl, ParsesAndSerialisesLikeBrowsers) {
  const AddressCase cases[] = {
      {"http://Example.COM", "http://example.com/"},
      {"HTTPS://a.b:443/x", "https://a.b/x"},
      {"http://a:8080/p?q#f", "http://a:8080/p?q#f"},
      {"http://a:0080/", "http://a/"},
      {"  http://a/\t\n", "http://a/"},
      {"http://a/b\tc", "http://a/bc"},
      {"http:\\\\a\\b\\c", "http://a/b/c"},
      {"http:a.b/c", "http://a.b/c"},
      {"http://a/b/../c/./d/%2e%2E/e", "http://a/c/e"},
      {"http://a/b c\"<>`{}", "http://a/b%20c%22%3C%3E%60%7B%7D"},
      {"http://a/?q='x y", "http://a/?q=%27x%20y"},
      {"http://a/#f g", "http://a/#f%20g"},
      {"http://a/\xC3\xA9", "http://a/%C3%A9"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://127.1./", "http://127.0.0.1/"},
      {"http://[0:0::1]:81/", "http://[::1]:81/"},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
      {"http://[::ffff:1.2.3.4]/", "http://[::ffff:102:304]/"},
      {"http://b\xC3\xBC" "cher.de/", "http://xn--bcher-kva.de/"},
      {"http://EX%41MPLE.com/", "http://example.com/"},
      {"ftp://h/x", "ftp://h/x"},
      {"data:text/plain,hi there", "data:text/plain,hi there"},
      {"mailto:Me@X", "mailto:Me@X"},
      {"foo://Host/Path", "foo://Host/Path"},
      {"file:///etc/hosts", "file:///etc/hosts"},
      {"example", nullptr},
      {"/path/only", nullptr},
      {"", nullptr},
      {"http://", nullptr},
      {"http://a:99999/", nullptr},
      {"http://a:8x/", nullptr},
      {"http://a b/", nullptr},
      {"http://a%20b/", nullptr},
      {"http://1.2.3.256/", nullptr},
      {"http://[::1/", nullptr},
      {"http://@/", nullptr},
      {"1http://a/", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto url = parse_whatwg_url(c.input);
    if (!c.expected) {
      EXPECT_FALSE(url.has_value()) << url->href();
    } else {
      ASSERT_TRUE(url.has_value());
      EXPECT_EQ(url->href(), c.expected);
    }
  }
}

TEST(WhatwgUrl, TakesCredentialsOutAndKnowsWhichAddressesHaveAHost) {
  auto url = parse_whatwg_url("http://us%65r:p@ss@Host:80/x");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://us%65r:p%40ss@host/x");
  EXPECT_EQ(url->href_without_credentials(), "http://host/x");
  EXPECT_EQ(percent_decode(url->password), "p@ss");
  EXPECT_FALSE(parse_whatwg_url("data:,x")->host.has_value());
  EXPECT_TRUE(parse_whatwg_url("ftp://h/")->host.has_value());
}

TEST(WhatwgUrl, ResolvesRedirectTargetsAgainstTheRequest) {
  auto base = parse_whatwg_url("http://a:81/b/c?q#f");
  ASSERT_TRUE(base);
  const AddressCase cases[] = {
      {"d", "http://a:81/b/d"},
      {"./d/", "http://a:81/b/d/"},
      {"../../..", "http://a:81/"},
      {"/e", "http://a:81/e"},
      {"//other/x", "http://other/x"},
      {"\\\\other\\x", "http://other/x"},
      {"?z", "http://a:81/b/c?z"},
      {"#g", "http://a:81/b/c?q#g"},
      {"", "http://a:81/b/c?q"},
      {"http:y", "http://a:81/b/y"},
      {"https://z", "https://z/"},
      {"ftp://f/", "ftp://f/"},
      {"http://[", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto url = parse_whatwg_url(c.input, &*base);
    if (!c.expected) {
      EXPECT_FALSE(url.has_value());
    } else {
      ASSERT_TRUE(url.has_value());
      EXPECT_EQ(url->href(), c.expected);
    }
  }
}

TEST(Utf8Lossy, ReplacesEachInvalidSequenceOnce) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xE9", "caf\xEF\xBF\xBD"},                       // Latin-1 é
      {"caf\xC3\xA9", "caf\xC3\xA9"},                       // UTF-8 é unchanged
      {"\xEF\xBB\xBFhi", "\xEF\xBB\xBFhi"},                 // byte-order mark kept
      {"\xE2\x82", "\xEF\xBF\xBD"},                         // truncated sequence: one mark
      {"\xE2\x28\xA1", "\xEF\xBF\xBD(\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x94\x91", "\xF0\x9F\x94\x91"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_utf8_lossy(in), out) << in;
}

struct ProxyCase {
  const char* label;
  std::map<std::string, std::string> env;
  const char* scheme;
  ProxyChoice expected;
};

TEST(ProxyChoice, FollowsTheVariablesUpperCaseFirst) {
  const std::vector<ProxyCase> cases = {
      {"none", {}, "http", {}},
      {"upper wins", {{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:2"}}, "http", {"http://up:1", ""}},
      {"lower alone", {{"http_proxy", "http://low:2"}}, "http", {"http://low:2", ""}},
      {"empty upper falls through", {{"HTTP_PROXY", ""}, {"http_proxy", "http://low:2"}}, "http", {"http://low:2", ""}},
      {"https own variable", {{"HTTP_PROXY", "http://h:1"}, {"HTTPS_PROXY", "http://s:3"}}, "https", {"http://s:3", ""}},
      {"http variable not for https", {{"HTTP_PROXY", "http://h:1"}}, "https", {}},
      {"all proxy fallback", {{"all_proxy", "socks5://a:4"}}, "https", {"socks5://a:4", ""}},
      {"ALL before all", {{"ALL_PROXY", "http://A:5"}, {"all_proxy", "http://a:4"}}, "http", {"http://A:5", ""}},
      {"no proxy upper first", {{"HTTP_PROXY", "http://h:1"}, {"NO_PROXY", "a.test"}, {"no_proxy", "b.test"}}, "http", {"http://h:1", "a.test"}},
      {"no proxy lower", {{"HTTP_PROXY", "http://h:1"}, {"no_proxy", "b.test"}}, "http", {"http://h:1", "b.test"}},
      {"cgi switches all off", {{"REQUEST_METHOD", "GET"}, {"HTTP_PROXY", "http://h:1"}, {"ALL_PROXY", "http://a:1"}}, "http", {}},
      {"cgi even when empty", {{"REQUEST_METHOD", ""}, {"https_proxy", "http://h:1"}}, "https", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto env = [&](std::string_view name) -> std::optional<std::string> {
      auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    ProxyChoice got = choose_proxy(c.scheme, env);
    EXPECT_EQ(got.proxy, c.expected.proxy);
    EXPECT_EQ(got.no_proxy, c.expected.no_proxy);
  }
}

}  // namespace
}  // namespace quillon
