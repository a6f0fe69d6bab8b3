// The quorvana-sampleportal program as the crawl tests use it: started on
// port 0, it names its port, serves over a socket by Host header, logs each
// request as one flushed line, and prints expected rows on --expected.
// UTF-8 literals here: httplib.h pulls in headers that cannot be compiled
// for a GBK execution charset.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sampleportal/sample_portal.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

namespace quorvana::sampleportal {
namespace {

using quorvana::testing::TempDir;

// Runs the program with `args`; stdout is read through a pipe.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> argv;
      std::string program = QUORVANA_SAMPLEPORTAL_EXE;
      argv.push_back(program.data());
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = ::fdopen(fds[0], "r");
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
  }

  std::string ReadLine() {
    char buffer[4096];
    if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return {};
    return buffer;
  }
  std::string ReadAll() {
    std::string all;
    char buffer[4096];
    std::size_t n;
    while (out_ && (n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) all.append(buffer, n);
    return all;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

TEST(SamplePortalServerTest, ServesByHostHeaderAndLogsEachRequest) {
  TempDir dir;
  Program server({"--port", "0", "--log", dir.File("requests.log")});
  std::string first = server.ReadLine();
  ASSERT_TRUE(first.starts_with("PORT ")) << first;
  int port = std::stoi(first.substr(5));
  ASSERT_GT(port, 0);

  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);  // send the target as a browser does, "+" and all
  const std::string target = "/company/%C9%EE%DB%DA+%BB%FA%D0%B5.html?L=7&e=1&v=4";
  auto response = client.Get(target.c_str(), {{"Host", "search.b.example.com"}});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=gbk");
  EXPECT_NE(response->body.find("<meta charset=\"gbk\">"), std::string::npos);
  EXPECT_NE(response->body.find(text::Utf8ToGbk("深圳 机械")), std::string::npos);
  EXPECT_EQ(
      response->body,
      SamplePortal(PortalHosts(), PortalSettings()).Serve("search.b.example.com", target).body);

  auto missing = client.Get("/nothing", {{"Host", "nowhere.example.org"}});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("Content-Type"), "text/html; charset=gbk");

  // Written before each answer, so both lines are there now.
  std::vector<std::string> lines = text::SplitLines(dir.Read("requests.log"));
  ASSERT_EQ(lines.size(), 2u);
  std::size_t blank = lines[0].find(' ');
  EXPECT_GT(std::stoll(lines[0].substr(0, blank)), 1700000000000LL);
  EXPECT_EQ(lines[0].substr(blank + 1), "search.b.example.com " + target);
  EXPECT_TRUE(lines[1].ends_with(" nowhere.example.org /nothing")) << lines[1];
}

TEST(SamplePortalServerTest, ExpectedPrintsAutosaveLines) {
  Program expected({"--expected", "--portal", "万国商业", "--keyword", "深圳 机械", "--pages",
                    "1-2", "--seed", "5"});
  std::string printed = expected.ReadAll();
  std::string rows;
  SamplePortal portal(PortalHosts(), PortalSettings{.seed = 5});
  for (const CompanyRecord& row : portal.ExpectedRows(*FindPortal(text::Utf8ToGbk("万国商业")),
                                                      text::Utf8ToGbk("深圳 机械"), 1, 2)) {
    rows += AutosaveLine(row);
  }
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(printed, rows);

  // With each row the contact page it is read from.
  Program with_address({"--expected", "--with-address", "--portal", "万国商业", "--keyword",
                        "深圳 机械", "--pages", "1-2", "--seed", "5"});
  std::string from_pages;
  for (const std::string& line : text::SplitLines(with_address.ReadAll())) {
    std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    auto page = portal.ContactPageAt(line.substr(0, tab));
    ASSERT_TRUE(page && page->expected) << line;
    EXPECT_EQ(line.substr(tab + 1) + "\r\n", AutosaveLine(*page->expected));
    from_pages += AutosaveLine(*page->expected);
  }
  EXPECT_EQ(from_pages, rows);
}

}  // namespace
}  // namespace quorvana::sampleportal
