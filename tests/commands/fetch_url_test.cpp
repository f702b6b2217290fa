// fetch_url against real loopback servers.

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include <fstream>
#include <sstream>

#include "answer_log.hpp"
#include "ca_bundle.hpp"
#include "command_names.hpp"
#include "http_fetch.hpp"

namespace quillon {
namespace {

using nlohmann::json;
using testing::AnswerLog;
using testing::call_command;

CommandAnswer fetch(const std::string& url) {
  return call_command(std::string(names::fetch_url), json{{"url", url}});
}

void expect_body(const CommandAnswer& answer, const std::string& body) {
  EXPECT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, body);
}

void expect_rejection(const CommandAnswer& answer, const std::string& reason) {
  EXPECT_FALSE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, reason);
}

// A real HTTP server on a port the system picks, serving the routes the cases need.
class LoopbackServer {
 public:
  LoopbackServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    stopping = true;
    server_.stop();
    thread_.join();
  }
  httplib::Server& routes() { return server_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  std::atomic<bool> stopping{false};
  std::atomic<int> requests{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Accepts connections (the kernel completes them) and never says a word.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 8);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class FetchUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    r.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++server.requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html><body>Not here</body></html>", "text/html");
    });
    r.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    r.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("caf\xE9", "text/plain; charset=iso-8859-1");
    });
    r.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      int left = std::stoi(req.matches[1]);
      if (left == 0) return res.set_content("end of the chain", "text/plain");
      res.set_redirect(server.url("/hop/" + std::to_string(left - 1)), 302);
    });
    r.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/file", 301);
    });
    r.Get("/to-data", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("data:text/plain,hello", 307);
    });
    r.Get("/bad-location", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "http://[");
    });
    r.Get("/no-location", [](const httplib::Request&, httplib::Response& res) {
      res.status = 301;
      res.set_content("a redirect with nowhere to go", "text/plain");
    });
    r.Get("/relative", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("empty?x=1", 308); });
    r.Get("/identity", [](const httplib::Request& req, httplib::Response& res) {
      json seen = json::object();
      for (const auto& [name, value] : req.headers) seen[name] = value;
      res.set_header("Set-Cookie", "tracker=1");
      res.set_content(seen.dump(), "application/json");
    });
    r.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("partial", 7);
        for (int i = 0; i < 150 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return false;
      });
    });
    // Bodies around the size limit, sent with a declared length or in chunks of no declared size.
    r.Get(R"(/sized/(\d+)/(declared|chunked))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::size_t size = std::stoul(req.matches[1]);
      if (req.matches[2] == "declared") return res.set_content(std::string(size, 'a'), "text/plain");
      auto sent = std::make_shared<std::size_t>(0);
      res.set_chunked_content_provider("text/plain", [this, size, sent](size_t, httplib::DataSink& sink) {
        const std::string chunk(64 * 1024, 'a');
        while (*sent < size && !server.stopping) {
          const std::size_t n = std::min(chunk.size(), size - *sent);
          if (!sink.write(chunk.data(), n)) return false;
          *sent += n;
        }
        sink.done();
        return true;
      });
    });
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 20 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      res.set_content("slow", "text/plain");
    });
    r.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
  }

  LoopbackServer server;
};

TEST_F(FetchUrl, ReturnsTheBodyWhateverTheStatus) {
  expect_body(fetch(server.url("/missing")), "<html><body>Not here</body></html>");
  expect_body(fetch(server.url("/empty")), "");
  expect_body(fetch(server.url("/latin1")), "caf\xEF\xBF\xBD");
}

TEST_F(FetchUrl, SendsTheBrowserIdentityAndNothingElse) {
  CommandAnswer answer = fetch(server.url("/identity"));
  ASSERT_TRUE(answer.ok) << answer.value;
  json seen = json::parse(answer.value.get<std::string>());
  EXPECT_EQ(seen["User-Agent"], std::string(http::user_agent));
  EXPECT_EQ(seen["User-Agent"].get<std::string>().size(), 111u);
  EXPECT_EQ(seen["Accept"], "*/*");
  EXPECT_FALSE(seen.contains("Accept-Encoding"));
  EXPECT_FALSE(seen.contains("Cookie"));
  EXPECT_FALSE(seen.contains("Authorization"));
}

TEST_F(FetchUrl, SendsCredentialsOfTheAddressAsBasicAuthorization) {
  std::string url = server.url("/identity");
  url.insert(7, "reader:p%40ss@");
  CommandAnswer answer = fetch(url);
  ASSERT_TRUE(answer.ok) << answer.value;
  json seen = json::parse(answer.value.get<std::string>());
  EXPECT_EQ(seen["Authorization"], "Basic cmVhZGVyOnBAc3M=");  // reader:p@ss
}

TEST_F(FetchUrl, FollowsTenRedirectsAndRefusesTheEleventh) {
  expect_body(fetch(server.url("/hop/10")), "end of the chain");
  expect_rejection(fetch(server.url("/hop/11")), "error following redirect for url (" + server.url("/hop/1") + ")");
  expect_body(fetch(server.url("/relative")), "");
}

TEST_F(FetchUrl, RefusesRedirectsOutsideHttp) {
  int before = server.requests;
  expect_rejection(fetch(server.url("/to-ftp")),
                   "builder error for url (ftp://127.0.0.1:" + std::to_string(server.port()) + "/file)");
  expect_rejection(fetch(server.url("/to-data")), "builder error for url (data:text/plain,hello)");
  expect_rejection(fetch(server.url("/bad-location")), "builder error for url (" + server.url("/bad-location") + ")");
  EXPECT_EQ(server.requests - before, 3);  // nothing was requested from the targets
  expect_body(fetch(server.url("/no-location")), "a redirect with nowhere to go");
}

TEST_F(FetchUrl, RefusesAddressesItCannotRequestBeforeConnecting) {
  const std::pair<std::string, std::string> cases[] = {
      {"example", "builder error"},
      {"/just/a/path", "builder error"},
      {"", "builder error"},
      {"data:text/html,<p>hi</p>", "builder error for url (data:text/html,<p>hi</p>)"},
      {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
       "builder error for url (ftp://127.0.0.1:" + std::to_string(server.port()) + "/x)"},
      {"mailto:someone@example.test", "builder error for url (mailto:someone@example.test)"},
  };
  for (const auto& [url, reason] : cases) expect_rejection(fetch(url), reason);
  EXPECT_EQ(server.requests, 0);
}

TEST_F(FetchUrl, NamesTheAddressAsBrowsersWriteIt) {
  // Refused connection: the port was just freed.
  int port;
  {
    SilentListener listener;
    port = std::stoi(listener.url().substr(17));
  }
  expect_rejection(fetch("HTTP://me:secret@127.0.0.1:" + std::to_string(port)),
                   "error sending request for url (http://127.0.0.1:" + std::to_string(port) + "/)");
}

TEST_F(FetchUrl, ServerThatNeverAnswersTimesOutWhileSending) {
  SilentListener listener;
  expect_rejection(fetch(listener.url()), "error sending request for url (" + listener.url() + ")");
}

TEST_F(FetchUrl, BodyStillArrivingAtTheLimitFailsToDecode) {
  expect_rejection(fetch(server.url("/stream")), "error decoding response body");
}

TEST_F(FetchUrl, BodiesPastTheSizeLimitAreRefusedWhetherDeclaredOrNot) {
  for (const char* how : {"declared", "chunked"}) {
    const std::string at_limit = server.url("/sized/" + std::to_string(http::body_limit) + "/" + how);
    CommandAnswer whole = fetch(at_limit);
    EXPECT_TRUE(whole.ok) << how;
    EXPECT_EQ(whole.value.get<std::string>().size(), http::body_limit) << how;
    const std::string past = server.url("/sized/" + std::to_string(http::body_limit + 1) + "/" + how);
    expect_rejection(fetch(past), "error reading response body larger than 16 MiB for url (" + past + ")");
  }
}

TEST_F(FetchUrl, TwoCallsRunSideBySideAndTheFasterAnswersFirst) {
  AnswerLog log;
  ASSERT_TRUE(dispatch_command({std::string(names::fetch_url), json{{"url", server.url("/slow")}}, log.reply("slow")}));
  ASSERT_TRUE(dispatch_command({std::string(names::fetch_url), json{{"url", server.url("/fast")}}, log.reply("fast")}));
  ASSERT_TRUE(log.wait_for(2));
  EXPECT_EQ(log.answers()[0].tag, "fast");
  EXPECT_EQ(log.answers()[1].tag, "slow");
  EXPECT_EQ(log.answers()[1].answer.value, "slow");
}

TEST_F(FetchUrl, ArgumentFailuresAnswerBeforeAnyRequest) {
  const std::string prefix = "invalid args `url` for command `fetch_url`: ";
  const std::pair<CommandArgs, std::string> cases[] = {
      {json::object(), "command fetch_url missing required key url"},
      {json{{"link", server.url("/empty")}}, "command fetch_url missing required key url"},
      {json{{"url", nullptr}}, "invalid type: null, expected a string"},
      {json{{"url", true}}, "invalid type: boolean `true`, expected a string"},
      {json{{"url", 8080}}, "invalid type: integer `8080`, expected a string"},
      {json{{"url", json::array({server.url("/empty")})}}, "invalid type: sequence, expected a string"},
      {CommandBytes{'h', 't'}, "command fetch_url expected a value for key url but the IPC call used a bytes payload"},
  };
  for (const auto& [args, reason] : cases) {
    expect_rejection(call_command(std::string(names::fetch_url), args), prefix + reason);
  }
  EXPECT_EQ(server.requests, 0);
}

TEST(FetchUrlTls, CompiledInRootsAreDebiansBundle) {
  std::ifstream file(QUILLON_CA_BUNDLE_PATH, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_EQ(ca_bundle(), text.str());
}

// A server whose certificate no public root vouches for: verification must refuse it.
TEST(FetchUrlTls, UntrustedCertificateIsASendingError) {
  std::unique_ptr<gchar, decltype(&g_free)> dir(g_dir_make_tmp("quillon-tls-XXXXXX", nullptr), g_free);
  ASSERT_TRUE(dir);
  const std::string cert = std::string(dir.get()) + "/cert.pem", key = std::string(dir.get()) + "/key.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  httplib::SSLServer server(cert.c_str(), key.c_str());
  std::atomic<int> requests{0};
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("should not be read", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });

  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
  expect_rejection(fetch(url), "error sending request for url (" + url + ")");
  EXPECT_EQ(requests, 0);

  server.stop();
  thread.join();
  std::remove(cert.c_str());
  std::remove(key.c_str());
  g_rmdir(dir.get());
}

// The proxy variables go through an injected environment: the process's own stays untouched.
class FetchThroughProxy : public FetchUrl {
 protected:
  void SetUp() override {
    FetchUrl::SetUp();
    proxy.routes().Get(R"(.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("via proxy for " + req.path, "text/plain");
    });
  }
  Result<std::string> fetch_with(const std::string& url, std::map<std::string, std::string> vars) {
    return http::fetch_text(url, [vars](std::string_view name) -> std::optional<std::string> {
      auto it = vars.find(std::string(name));
      if (it == vars.end()) return std::nullopt;
      return it->second;
    });
  }
  std::string proxy_address() const { return "http://127.0.0.1:" + std::to_string(proxy.port()); }

  LoopbackServer proxy;
};

TEST_F(FetchThroughProxy, UsesTheUpperCaseVariableFirst) {
  SilentListener dead;
  auto body = fetch_with("http://quillon.invalid/page",
                         {{"HTTP_PROXY", proxy_address()}, {"http_proxy", dead.url()}});
  ASSERT_TRUE(body.ok()) << body.error();
  EXPECT_EQ(body.value(), "via proxy for http://quillon.invalid/page");

  body = fetch_with("http://quillon.invalid/low", {{"http_proxy", proxy_address()}});
  ASSERT_TRUE(body.ok()) << body.error();
  EXPECT_EQ(body.value(), "via proxy for http://quillon.invalid/low");
}

TEST_F(FetchThroughProxy, GoesDirectUnderCgiOrForExcludedHosts) {
  const std::map<std::string, std::string> cases[] = {
      {{"HTTP_PROXY", proxy_address()}, {"REQUEST_METHOD", "GET"}},
      {{"ALL_PROXY", proxy_address()}, {"REQUEST_METHOD", "POST"}},
      {{"HTTP_PROXY", proxy_address()}, {"NO_PROXY", "127.0.0.1"}},
      {{"http_proxy", proxy_address()}, {"no_proxy", "localhost,127.0.0.1"}},
  };
  for (const auto& vars : cases) {
    auto body = fetch_with(server.url("/latin1"), vars);
    ASSERT_TRUE(body.ok()) << body.error();
    EXPECT_EQ(body.value(), "caf\xEF\xBF\xBD");
  }
}

}  // namespace
}  // namespace quillon
