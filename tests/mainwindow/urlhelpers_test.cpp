// The slash rule, the title taken from an address, the site-part offset and the domain-suffix
// position, as tables.
#include "mainwindow/UrlHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SlashCase {
    const char* input;
    const char* expected;
};

TEST(UrlHelpers, EndSlash) {
    const SlashCase cases[] = {
        {"www.example.com", "http://www.example.com/"},
        {"http://www.example.org", "http://www.example.org/"},
        {"http://host.co.uk", "http://host.co.uk/"},
        {"www.example.com/page.html", "http://www.example.com/page.html"},
        {"http://www.example.com/", "http://www.example.com/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"WWW.example.com", "WWW.example.com/"}, // only the lower-case prefix gets a scheme
        {"http://example.COM", "http://example.COM"},
        {"C:\\dir.com\\file", "C:\\dir.com\\file"},
        {"http://example.com:8080", "http://example.com:8080"},
        {"http://example.community", "http://example.community"},
        {"no dots here", "no dots here"},
        {"", ""},
        {"https://example.de", "https://example.de/"},
        {"ftp://ftp.example.org", "ftp://ftp.example.org/"},
        // Local files keep their names, whatever their extension.
        {"song.au", "song.au"},
        {"/home/ann/music/song.au", "/home/ann/music/song.au"},
        {"C:\\Music\\tune.de", "C:\\Music\\tune.de"},
        {"file:///home/ann/letter.de", "file:///home/ann/letter.de"},
        {"example.com", "example.com"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv::EndSlash(c.input), c.expected) << c.input;
    }
}

TEST(UrlHelpers, SiteTitle) {
    const SlashCase cases[] = {
        {"http://www.example.org/", "example"},
        {"https://www.example.com/", "example"},
        {"https://news.example.com/today.html", "news"},
        {"HTTPS://WWW.Example.COM/", "Example"},
        {"http://localhost:8080/x.html", "localhost"},
        {"http://ann:secret@www.example.com/", "example"},
        {"http://127.0.0.1:8080/", "127.0.0.1"},
        {"http://[::1]:8080/", "[::1]"},
        {"https://example.com?q=a.b", "example"},
        {"mailto:ann@example.com", "ann@example"},
        {"song.au", "song"},
        {"/home/ann/Report.final.pdf", "Report.final"},
        {"C:\\Apps\\tool.exe", "tool"},
        {"file:///home/ann/letter.de", "letter"},
        {"/home/ann/.profile", ".profile"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv::SiteTitle(c.input), c.expected) << c.input;
    }
}

struct PositionCase {
    const char* input;
    int expected;
};

TEST(UrlHelpers, TrimHTTP) {
    const PositionCase cases[] = {
        {"https://www.example.com/", 13},
        {"http://www.example.com/", 12},
        {"https://example.com/", 9},
        {"http://example.com/", 8},
        {"example.com", 8},
        {"see http://www.x.org", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv::TrimHTTP(c.input), c.expected) << c.input;
    }
}

TEST(UrlHelpers, DNSExt) {
    // Suffixes are tried in their fixed order (.com, .edu, .net, .org, ... .uk), not by place,
    // and ".com" counts even where it only begins a longer label.
    const PositionCase cases[] = {
        {"http://www.example.com/a/b", 23},
        {"http://www.example.org.uk/", 23},
        {"http://a.uk.com/", 16},
        {"http://x.company.net/", 13},
        {"http://example.de", 18},
        {"http://localhost/", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lv::DNSExt(c.input), c.expected) << c.input;
    }
    // Callers cut the site root with the answer.
    const std::string url = "http://www.example.com/deep/page.html";
    EXPECT_EQ(url.substr(0, lv::DNSExt(url) - 1), "http://www.example.com");
}

} // namespace
