// quorvana-hostileportal: a local server of hostile contact pages for crawl
// tests, in the "万国商业" layout (hosts as the built-in portal hosts; the
// browser maps every host to this server).
//
// Any page of the search host is a result page listing, for the scenarios
// named by --scenarios, an ordinary company, then each scenario's page, each
// followed by another ordinary company. A contact page is
// http://<member>.shop.c.example.com/communion.php; ordinary members are
// "n0", "n1", ..., a scenario's member is its name with "-" for "_". Pages
// are GBK. --expected prints the rows a sound crawl writes for that result
// page (autosave lines, GBK, CR LF) and exits.
//
// Scenarios (those marked * carry a company that a sound crawl reads; the
// others must give no row):
//   no_answer          accepts the request and never answers
//   loop_parse         a script loops for ever while the page is parsed
//   loop_after_load    a script loops for ever 200 ms after the load
//   alert* confirm* prompt*  a dialog while the page is parsed
//   popup*             window.open to another company's page
//   meta_refresh*      a meta refresh to another company's page after the load
//   location_in_parse  a location change to another company's page while parsed
//   http_404_with_body, http_500_with_body  an error status with a contact body
//   huge_body*         21 MB of text after the contact lines
//   iframes_1000*      a thousand iframes of another company's page
//   br_lines*          5 MB of <br> after the contact lines
//   br_lines_50mb*     50 MB of them
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "results/company_record.h"
#include "session/autosaver.h"
#include "text/encoding.h"

namespace {

using quorvana::CompanyRecord;
using quorvana::text::Utf8ToGbk;

constexpr const char* kShopDomain = ".shop.c.example.com";

std::atomic<bool> stopping{false};

std::string ContactUrl(const std::string& member) {
  return "http://" + member + kShopDomain + "/communion.php";
}

std::string MemberOf(const std::string& scenario) {
  std::string member = scenario;
  for (char& c : member) {
    if (c == '_') c = '-';
  }
  return member;
}

// The company of a member, in UTF-8; the member code comes from the host.
CompanyRecord Company(const std::string& member, int number) {
  const std::string n = std::to_string(number);
  CompanyRecord r;
  r.company_name = "公司" + member + "有限公司";
  r.contact = "张" + n;
  r.phone = "0755-1000" + n;
  r.mobile = "1380000000" + n;
  r.fax = "0755-2000" + n;
  r.web_site = "http://www." + member + ".example.com";
  r.member_code = member;
  r.post_code = "51800" + n;
  r.address = "深圳市南山区" + n + "号";
  return r;
}

std::string ContactLines(const CompanyRecord& r) {
  return "<div>公司名称：" + r.company_name + "</div><div>联系人：" + r.contact +
         "</div><div>联系电话：" + r.phone + "</div><div>手机：" + r.mobile + "</div><div>传真：" +
         r.fax + "</div><div>公司主页：" + r.web_site + "</div><div>邮编：" + r.post_code +
         "</div><div>公司地址：" + r.address + "</div>";
}

std::string Html(const std::string& head, const std::string& body) {
  return "<html><head><meta charset=\"gbk\"><title>联系方式</title>" + head + "</head><body>" +
         body + "</body></html>";
}

// The contact lines, then `megabytes` MB of <br>.
std::string BrLines(const std::string& company, std::size_t megabytes) {
  std::string lines;
  lines.reserve(megabytes * 1024 * 1024);
  while (lines.size() < megabytes * 1024 * 1024) lines += "<br>";
  return Html("", company + lines);
}

struct Scenario {
  bool gives_row;
  // The page in UTF-8 (before GBK), its status; `other` is another company's page.
  std::string (*page)(const std::string& company, const std::string& other);
  int status = 200;
};

const std::map<std::string, Scenario>& Scenarios() {
  static const std::map<std::string, Scenario> scenarios = {
      {"no_answer", {false, nullptr}},
      {"loop_parse",
       {false, [](const std::string& c,
                  const std::string&) { return Html("<script>while (true) {}</script>", c); }}},
      {"loop_after_load",
       {false,
        [](const std::string&, const std::string&) {
          return Html("",
                      "<div>死循环</div><script>window.addEventListener('load', function () {"
                      " setTimeout(function () { while (true) {} }, 200); });</script>");
        }}},
      {"alert",
       {true, [](const std::string& c,
                 const std::string&) { return Html("", "<script>alert('提示');</script>" + c); }}},
      {"confirm",
       {true,
        [](const std::string& c, const std::string&) {
          return Html("", "<script>confirm('确认?');</script>" + c);
        }}},
      {"prompt",
       {true,
        [](const std::string& c, const std::string&) {
          return Html("", "<script>prompt('输入', 'x');</script>" + c);
        }}},
      {"popup",
       {true,
        [](const std::string& c, const std::string& other) {
          return Html("", c + "<script>window.open('" + other + "');</script>");
        }}},
      {"meta_refresh",
       {true,
        [](const std::string& c, const std::string& other) {
          return Html("<meta http-equiv=\"refresh\" content=\"1; url=" + other + "\">", c);
        }}},
      {"location_in_parse",
       {false,
        [](const std::string& c, const std::string& other) {
          return Html("", c + "<script>location.href = '" + other + "';</script><div>后面</div>");
        }}},
      {"http_404_with_body",
       {false,
        [](const std::string& c, const std::string&) { return Html("", "<h1>404</h1>" + c); },
        404}},
      {"http_500_with_body",
       {false,
        [](const std::string& c, const std::string&) { return Html("", "<h1>500</h1>" + c); },
        500}},
      {"huge_body",
       {true,
        [](const std::string& c, const std::string&) {
          std::string filler;
          const std::string line = "<p>这是一段很长的公司介绍文字，用来把页面撑大。</p>\n";
          while (filler.size() < 21u * 1024 * 1024) filler += line;
          return Html("", c + filler);
        }}},
      {"iframes_1000",
       {true,
        [](const std::string& c, const std::string& other) {
          std::string frames;
          for (int i = 0; i < 1000; ++i) {
            frames += "<iframe src=\"" + other + "?frame=" + std::to_string(i) + "\"></iframe>";
          }
          return Html("", c + frames);
        }}},
      {"br_lines", {true, [](const std::string& c, const std::string&) { return BrLines(c, 5); }}},
      {"br_lines_50mb",
       {true, [](const std::string& c, const std::string&) { return BrLines(c, 50); }}},
  };
  return scenarios;
}

// The members of the result page, in order: n0, s1, n1, s2, n2, ...
std::vector<std::string> Members(const std::vector<std::string>& scenarios) {
  std::vector<std::string> members{"n0"};
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    members.push_back(MemberOf(scenarios[i]));
    std::string ordinary = std::to_string(i + 1);
    ordinary.insert(0, 1, 'n');
    members.push_back(ordinary);
  }
  return members;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

int Usage() {
  std::cerr << "usage: quorvana-hostileportal --scenarios A,B,... [--port N] [--expected]\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> scenarios;
  int port = 0;
  bool expected = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scenarios" && i + 1 < argc) {
      scenarios = Split(argv[++i]);
    } else if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--expected") {
      expected = true;
    } else {
      return Usage();
    }
  }
  std::map<std::string, std::string> scenario_of;  // member -> scenario
  for (const std::string& s : scenarios) {
    if (!Scenarios().count(s)) {
      std::cerr << "unknown scenario: " << s << "\n";
      return Usage();
    }
    scenario_of[MemberOf(s)] = s;
  }
  const std::vector<std::string> members = Members(scenarios);
  auto company_of = [&](const std::string& member) {
    int number = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i] == member) number = static_cast<int>(i);
    }
    return Company(member, number);
  };

  if (expected) {
    for (const std::string& member : members) {
      auto it = scenario_of.find(member);
      if (it != scenario_of.end() && !Scenarios().at(it->second).gives_row) continue;
      CompanyRecord r = company_of(member);
      for (std::string* field : {&r.company_name, &r.contact, &r.phone, &r.mobile, &r.fax,
                                 &r.web_site, &r.member_code, &r.post_code, &r.address}) {
        *field = Utf8ToGbk(*field);
      }
      std::cout << quorvana::AutosaveLine(r) << "\r\n";
    }
    return 0;
  }

  httplib::Server server;
  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string member = host.substr(0, host.find('.'));
    const std::string other = ContactUrl("n0");
    if (host.rfind("search.", 0) == 0) {
      std::string list = "<div>搜索结果</div>";
      for (const std::string& m : members) {
        list += "<div><a href=\"" + ContactUrl(m) + "\">" + m + "</a></div>";
      }
      res.set_content(Utf8ToGbk(Html("", list)), "text/html; charset=gbk");
      return;
    }
    auto it = scenario_of.find(member);
    if (it == scenario_of.end()) {
      res.set_content(Utf8ToGbk(Html("", ContactLines(company_of(member)))),
                      "text/html; charset=gbk");
      return;
    }
    const Scenario& scenario = Scenarios().at(it->second);
    if (!scenario.page) {
      // Accepted and never answered, until the server ends.
      while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return;
    }
    res.status = scenario.status;
    res.set_content(Utf8ToGbk(scenario.page(ContactLines(company_of(member)), other)),
                    "text/html; charset=gbk");
  });
  static httplib::Server* running = &server;
  std::signal(SIGTERM, [](int) {
    stopping = true;
    running->stop();
  });
  std::signal(SIGINT, [](int) {
    stopping = true;
    running->stop();
  });
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : port;
  if (port != 0 && !server.bind_to_port("127.0.0.1", port)) return 1;
  if (bound < 0) return 1;
  std::printf("PORT %d\n", bound);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
