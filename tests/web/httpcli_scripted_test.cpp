// The client against a scripted peer: exact request bytes, event order, odd server replies.
#include "HttpCliProbe.h"
#include "ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include "platform/PollEventLoop.h"
#include "web/THttpCli.h"

#include <gtest/gtest.h>
#include <sstream>

using lvtest::HttpCliProbe;
using lvtest::ScriptedServer;
using Strings = std::vector<std::string>;

namespace {

class HttpCliScripted : public ::testing::Test {
protected:
    lv::PollEventLoop loop;
    lv::THttpCli cli{loop};
    HttpCliProbe probe{cli};

    void Fetch(const std::string& url) {
        cli.URL = url;
        cli.GetAsync();
        ASSERT_TRUE(probe.WaitDone(loop));
    }
};

const std::string kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
const std::string kAgent = "User-Agent: Mozilla/3.0 (compatible)";

TEST_F(HttpCliScripted, SuccessfulGetSendsExactRequestAndFiresEventsInOrder) {
    ScriptedServer server({ScriptedServer::Reply("HTTP/1.0 200 OK\r\n"
                                                 "Content-Type: Text/HTML\r\n"
                                                 "Set-Cookie: id=7\r\n"
                                                 "Content-Length: 9\r\n"
                                                 "\r\n"
                                                 "<p>hi</p>")});
    cli.Cookie = "Linkvane";
    Fetch(server.Url("/dir/page.htm"));

    const std::string port = std::to_string(server.Port());
    EXPECT_EQ(server.Received().at(0), "GET /dir/page.htm HTTP/1.0\r\n" + kAccept + "\r\n" +
                                           kAgent + "\r\nHost: 127.0.0.1:" + port +
                                           "\r\nCookie: Linkvane\r\n\r\n");
    const Strings expected = {"State 1",
                              "State 3",
                              "State 4",
                              "State 2",
                              "SessionConnected",
                              "State 5",
                              "RequestHeaderBegin",
                              "Command GET /dir/page.htm HTTP/1.0",
                              "Command " + kAccept,
                              "Command " + kAgent,
                              "Command Host: 127.0.0.1:" + port,
                              "Command Cookie: Linkvane",
                              "RequestHeaderEnd",
                              "Command ",
                              "HeaderBegin",
                              "HeaderData HTTP/1.0 200 OK",
                              "HeaderData Content-Type: Text/HTML",
                              "Cookie id=7",
                              "HeaderData Set-Cookie: id=7",
                              "HeaderData Content-Length: 9",
                              "State 6",
                              "HeaderEnd",
                              "DocBegin",
                              "DocData",
                              "DocEnd",
                              "State 0",
                              "RequestDone 1 0"};
    EXPECT_EQ(probe.events, expected);
    EXPECT_EQ(probe.document, "<p>hi</p>");
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(cli.ReasonPhrase(), "OK");
    EXPECT_EQ(cli.ContentType(), "text/html");
    EXPECT_EQ(cli.ContentLength(), 9);
    EXPECT_EQ(cli.ReceivedCount(), 9);
    EXPECT_EQ(cli.DocumentFileName(), "page.htm");
    EXPECT_EQ(cli.ResponseHeader().size(), 4u);
}

TEST_F(HttpCliScripted, NotFoundWithHttp11EndsAfterStatusLineWithoutDocument) {
    ScriptedServer server({ScriptedServer::Reply("HTTP/1.1 404 Not Found\r\n"
                                                 "Content-Type: text/html\r\n\r\n"
                                                 "<h1>gone</h1>")});
    Fetch(server.Url("/missing"));
    EXPECT_EQ(probe.Only("HeaderData"), Strings{"HeaderData HTTP/1.1 404 Not Found"});
    EXPECT_TRUE(probe.Only("Doc").empty());
    EXPECT_EQ(probe.events.back(), "RequestDone 1 0");
    EXPECT_EQ(cli.StatusCode(), 404);

    // The blocking form raises with the reason and the status.
    try {
        cli.Get();
        FAIL() << "no exception";
    } catch (const lv::EHttpException& e) {
        EXPECT_STREQ(e.what(), "Not Found");
        EXPECT_EQ(e.ErrorCode(), 404);
    }
}

TEST_F(HttpCliScripted, ReplyWithoutHeaderIsAllDocument) {
    const std::string page = "<HtMl><body>\r\nline two\nline three</body></html>";
    ScriptedServer server({ScriptedServer::Reply(page)});
    cli.URL = server.Url("/");
    cli.Get();
    EXPECT_EQ(probe.document, page); // byte for byte, line ends included
    EXPECT_EQ(cli.ContentType(), "text/html");
    EXPECT_TRUE(probe.Only("HeaderData").empty());
    EXPECT_EQ(probe.Only("HeaderEnd").size(), 1u);
    EXPECT_EQ(cli.DocumentFileName(), "document.htm");
}

TEST_F(HttpCliScripted, RelocationRefetchesAndReportsBothHeaders) {
    ScriptedServer server({ScriptedServer::Reply("HTTP/1.0 301 Moved\r\nLocation: /new/\r\n\r\n"),
                           ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\nnew page")});
    Fetch(server.Url("/old"));

    const Strings headers = {"HeaderData HTTP/1.0 301 Moved", "HeaderData Location: /new/",
                             "LocationChange " + server.Url("/new/"), "HeaderData HTTP/1.0 200 OK"};
    Strings seen;
    for (const auto& e : probe.events) {
        if (e.rfind("HeaderData", 0) == 0 || e.rfind("LocationChange", 0) == 0) {
            seen.push_back(e);
        }
    }
    EXPECT_EQ(seen, headers);
    EXPECT_EQ(probe.doneCount, 1);
    EXPECT_EQ(probe.document, "new page");
    EXPECT_EQ(server.Received().at(1).substr(0, 24), "GET /new/ HTTP/1.0\r\nAcce");
    EXPECT_EQ(cli.ResponseHeader().size(), 3u);
    // A relocation goes back to the look-up without passing Ready.
    const auto states = probe.Only("State");
    EXPECT_EQ(std::count(states.begin(), states.end(), "State 0"), 1);
}

TEST_F(HttpCliScripted, EndlessRelocationsStopWithAReadableFailure) {
    ScriptedServer server(
        {ScriptedServer::Reply("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n")});
    Fetch(server.Url("/again"));
    EXPECT_EQ(probe.doneCount, 1);
    EXPECT_EQ(cli.StatusCode(), 404);
    EXPECT_NE(cli.ReasonPhrase().find("too many relocations"), std::string::npos);
    EXPECT_EQ(server.Connections(), lv::THttpCli::kMaxRelocations + 1);
    EXPECT_EQ(probe.Only("LocationChange").size(),
              static_cast<std::size_t>(lv::THttpCli::kMaxRelocations));
}

TEST_F(HttpCliScripted, LineLengthIsBoundedByTheReceiveBuffer) {
    // 8190 characters and CR LF fill the 8192-byte buffer exactly; one more is too long.
    for (const auto& [length, accepted] :
         {std::pair<std::size_t, bool>{8190, true}, {8191, false}}) {
        const std::string field = "X-Long: " + std::string(length - 8, 'a');
        ScriptedServer server(
            {ScriptedServer::Reply("HTTP/1.0 200 OK\r\n" + field + "\r\n\r\nbody")});
        Fetch(server.Url("/"));
        if (accepted) {
            EXPECT_EQ(cli.StatusCode(), 200) << length;
            EXPECT_EQ(probe.document, "body");
        } else {
            EXPECT_EQ(cli.StatusCode(), 404) << length;
            EXPECT_EQ(cli.ReasonPhrase(), "HTTP line too long");
        }
        probe.document.clear();
    }
}

TEST_F(HttpCliScripted, ExeAnsweredAsHtmlIsStoredAsHtm) {
    ScriptedServer server(
        {ScriptedServer::Reply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>")});
    Fetch(server.Url("/cgi-bin/Setup.EXE?x=1"));
    EXPECT_EQ(cli.DocumentFileName(), "Setup.htm");
}

TEST_F(HttpCliScripted, CredentialsOfAnAddressAreSentOnlyForThatAddress) {
    ScriptedServer server({ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\n")});
    const std::string port = std::to_string(server.Port());
    Fetch("http://ann:secret@127.0.0.1:" + port + "/a");
    Fetch("http://127.0.0.1:" + port + "/b");
    const auto received = server.Received();
    EXPECT_NE(received.at(0).find("\r\nAuthorization: Basic YW5uOnNlY3JldA==\r\n"),
              std::string::npos);
    EXPECT_EQ(received.at(1).find("Authorization"), std::string::npos);
    EXPECT_TRUE(cli.Username.empty());
}

TEST_F(HttpCliScripted, HostNamesThePortUnlessItIsTheSchemesOwn) {
    // Through a proxy on 127.0.0.1 any address can be asked without leaving the machine.
    ScriptedServer proxy({ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\n")});
    cli.Proxy = "127.0.0.1:" + std::to_string(proxy.Port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://site.invalid/x", "Host: site.invalid\r\n"},
        {"http://site.invalid:80/x", "Host: site.invalid\r\n"},
        {"http://site.invalid:8080/x", "Host: site.invalid:8080\r\n"},
        {"https://site.invalid:443/x", "Host: site.invalid\r\n"},
        {"https://site.invalid:80/x", "Host: site.invalid:80\r\n"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Fetch(cases[i].first);
        EXPECT_NE(proxy.Received().at(i).find("\r\n" + cases[i].second), std::string::npos)
            << proxy.Received().at(i);
    }
}

TEST_F(HttpCliScripted, RelocationsWithoutASchemeResolveAgainstTheCurrentAddress) {
    ScriptedServer other({ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\nthere")});
    const std::string otherHost = "127.0.0.1:" + std::to_string(other.Port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"site.invalid/page", "GET /dir/site.invalid/page HTTP/1.0\r\n"},
        {"page#top", "GET /dir/page HTTP/1.0\r\n"},
        {"../up", "GET /up HTTP/1.0\r\n"},
        {"?q=2", "GET /dir/old?q=2 HTTP/1.0\r\n"},
        {"http:new", "GET /dir/new HTTP/1.0\r\n"},
        {"/a b", "GET /a%20b HTTP/1.0\r\n"},
        {"//" + otherHost + "/p", ""}, // answered by the other server
    };
    for (const auto& [location, request] : cases) {
        SCOPED_TRACE(location);
        probe.document.clear();
        ScriptedServer server(
            {ScriptedServer::Reply("HTTP/1.0 301 Moved\r\nLocation: " + location + "\r\n\r\n"),
             ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\nhere")});
        Fetch(server.Url("/dir/old?x=1"));
        EXPECT_EQ(cli.StatusCode(), 200);
        if (request.empty()) {
            EXPECT_EQ(probe.document, "there");
            EXPECT_EQ(server.Connections(), 1);
            EXPECT_EQ(cli.CurrentAddress(), "http://" + otherHost + "/p");
            continue;
        }
        EXPECT_EQ(probe.document, "here");
        ASSERT_EQ(server.Connections(), 2);
        EXPECT_EQ(server.Received().at(1).substr(0, request.size()), request);
    }
}

TEST_F(HttpCliScripted, PasswordsStayWithTheServerTheyWereGivenFor) {
    const std::string auth = "\r\nAuthorization: Basic YW5uOnNlY3JldA==\r\n";
    // Given in the address and as properties: kept on the same server, dropped as soon as a
    // relocation leaves it, also when the next one comes back.
    for (const bool inAddress : {true, false}) {
        SCOPED_TRACE(inAddress ? "in the address" : "as properties");
        std::string firstBase;
        ScriptedServer other({[&](ScriptedServer::Peer& peer) {
            peer.ReadRequest();
            peer.Send("HTTP/1.0 302 Found\r\nLocation: " + firstBase + "/back\r\n\r\n");
        }});
        const std::string otherBase = "http://127.0.0.1:" + std::to_string(other.Port());
        ScriptedServer server(
            {ScriptedServer::Reply("HTTP/1.0 302 Found\r\nLocation: /same\r\n\r\n"),
             ScriptedServer::Reply("HTTP/1.0 302 Found\r\nLocation: " + otherBase +
                                   "/away\r\n\r\n"),
             ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\n")});
        firstBase = "http://127.0.0.1:" + std::to_string(server.Port());
        cli.Username = inAddress ? "" : "ann";
        cli.Password = inAddress ? "" : "secret";
        Fetch(inAddress ? "http://ann:secret@127.0.0.1:" + std::to_string(server.Port()) + "/a"
                        : server.Url("/a"));
        EXPECT_EQ(cli.StatusCode(), 200);
        const auto received = server.Received();
        ASSERT_EQ(received.size(), 3u);
        EXPECT_NE(received[0].find(auth), std::string::npos);
        EXPECT_NE(received[1].find(auth), std::string::npos); // same server: kept
        EXPECT_EQ(other.Received().at(0).find("Authorization"), std::string::npos);
        EXPECT_EQ(received[2].find("Authorization"), std::string::npos);
    }
}

TEST_F(HttpCliScripted, PasswordsNeverFollowFromHttpsToHttp) {
    lvtest::TempDir dir;
    lvtest::TestCertificates certs(dir.Path());
    const auto pair = certs.Localhost();
    int port = 0;
    // The same host and port, first with TLS and then without.
    ScriptedServer server({[&](ScriptedServer::Peer& peer) {
                               if (peer.AcceptTls(pair.certFile, pair.keyFile)) {
                                   peer.ReadRequest();
                                   peer.Send("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                                             std::to_string(port) + "/plain\r\n\r\n");
                               }
                           },
                           ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\nplain")});
    port = server.Port();
    cli.CaFile = certs.CaFile();
    Fetch("https://ann:secret@127.0.0.1:" + std::to_string(port) + "/secure");
    EXPECT_EQ(probe.document, "plain");
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0].find("\r\nAuthorization: Basic YW5uOnNlY3JldA==\r\n"), std::string::npos);
    EXPECT_EQ(received[1].rfind("GET /plain HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(received[1].find("Authorization"), std::string::npos);
}

TEST_F(HttpCliScripted, RequestWhileBusyIsRefused) {
    ScriptedServer server({ScriptedServer::Reply("HTTP/1.0 200 OK\r\n\r\n")});
    cli.URL = server.Url("/");
    cli.GetAsync();
    try {
        cli.GetAsync();
        FAIL() << "no exception";
    } catch (const lv::EHttpException& e) {
        EXPECT_STREQ(e.what(), "HTTP component is busy");
        EXPECT_EQ(e.ErrorCode(), 1);
    }
    ASSERT_TRUE(probe.WaitDone(loop));
    EXPECT_EQ(probe.doneCount, 1);
}

TEST_F(HttpCliScripted, PostSendsItsBodyInBlocks) {
    const std::string body(20000, 'p');
    ScriptedServer server({[&](ScriptedServer::Peer& peer) {
        peer.ReadUntil(body.substr(0, 100) + std::string(19900, 'p'));
        peer.Send("HTTP/1.0 200 OK\r\n\r\nthanks");
    }});
    std::istringstream post(body);
    cli.PostStream = &post;
    cli.URL = server.Url("/form");
    cli.Post();
    const std::string request = server.Received().at(0);
    EXPECT_EQ(request.substr(0, 22), "POST /form HTTP/1.0\r\nA");
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    EXPECT_NE(request.find("Content-Length: 20000\r\n\r\n" + body), std::string::npos);
    EXPECT_EQ(cli.PostedCount(), 20000);
    EXPECT_EQ(probe.document, "thanks");
}

} // namespace
