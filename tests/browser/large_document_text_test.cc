// A large document is read without layout (WebPageHost's text-node walk);
// for the pages the readers know, that reading must give the same text as
// innerText: every sample portal's contact and result pages, and the ways
// pages keep blanks (tags, inline styles, stylesheet rules). Each document
// is loaded twice, so they are few: the contact pages share one.
#include <httplib.h>

#include <QGuiApplication>
#include <QTest>
#include <QWebEngineProfile>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "browser/engine_start.h"
#include "browser/gbk_qt.h"
#include "browser/web_page_host.h"
#include "portals/portal_hosts.h"
#include "sampleportal/company_data.h"
#include "sampleportal/contact_pages.h"
#include "sampleportal/html_page.h"
#include "sampleportal/result_pages.h"
#include "sampleportal/sample_portal_pages.h"

using quorvana::browser::ToGbk;
using quorvana::browser::WebPageHost;

namespace {

constexpr int kLoadTimeoutMs = 60000;

std::string Page(const char16_t* head, const char16_t* body) {
  return ToGbk(QStringLiteral(u"<html><head><title>页</title>") + QString::fromUtf16(head) +
               QStringLiteral("</head><body>") + QString::fromUtf16(body) +
               QStringLiteral("</body></html>"));
}

// Path -> GBK document: the sample portals' pages and the blank-keeping cases.
std::map<std::string, std::string> Documents() {
  using namespace quorvana::sampleportal;
  std::map<std::string, std::string> documents;
  const quorvana::PortalHosts hosts;
  for (std::size_t i = 0; i < SamplePortals().size(); ++i) {
    // The result pages of a portal share one layout: the first stands for all.
    documents["/result/" + std::to_string(i)] =
        BuildResultPage(hosts, PortalSettings{}, SamplePortals()[i]->portal, "x", 1).html;
  }
  // Every contact page is made by one generator (TextLinesPage), so one
  // document of all their lines, every layout and variant, shows what any
  // of them would: one load each way instead of one per page.
  const std::pair<ContactLayout, const char16_t*> layouts[] = {
      {ContactLayout::kShop, u"阿里巴巴"},
      {ContactLayout::kMemberId, u"阿里巴巴"},
      {ContactLayout::kDetail, u"阿里巴巴"},
      {ContactLayout::kBusinessCard, u"慧聪中国"},
      {ContactLayout::kCommunion, u"万国商业"}};
  std::string title;
  std::vector<std::string> lines;
  for (const auto& [layout, name] : layouts) {
    const quorvana::Portal* portal = nullptr;
    for (const SamplePortalPages* pages : SamplePortals()) {
      if (pages->portal.name == ToGbk(QString::fromUtf16(name))) portal = &pages->portal;
    }
    for (int variant = 0; variant < VariantCount(layout); ++variant) {
      const ContactPage page =
          BuildContactPage(layout, variant, MakeCompany(7, *portal, "m1"), "m1");
      if (title.empty()) title = page.title;
      lines.insert(lines.end(), page.lines.begin(), page.lines.end());
    }
  }
  documents["/contact/all"] = TextLinesPage(title, lines);
  const std::pair<const char*, std::string> cases[] = {
      {"/tag.html", Page(u"", u"<pre>  电  话：\t1</pre><div>  传真： 2 </div>")},
      {"/inline.html", Page(u"",
                            u"<div style=\"white-space:pre-wrap\">  联系人：  张</div>"
                            u"<span>  地址 <b> 深圳 </b>  </span>")},
      {"/br.html", Page(u"",
                        u"<div>电话：1<br> 手机：2<br></div><div>传真<br><br></div><p>地址<br></p>"
                        u"<p>邮编</p>")},
      {"/rule.html", Page(u"<style>.k{white-space:pre} #n{white-space:normal}"
                          u" @media screen{i{white-space:pre-line}}</style>",
                          u"<div class=k>  手  机：1<span id=n>  普通   空白 </span>  尾</div>"
                          u"<div><i>  换行\n  保留  </i></div>")},
  };
  for (const auto& [path, html] : cases) documents[path] = html;
  return documents;
}

class Site {
 public:
  Site() : documents_(Documents()) {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      const auto found = documents_.find(req.path);
      if (found == documents_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(found->second, "text/html; charset=gbk");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    server_.stop();
    thread_.join();
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, html] : documents_) paths.push_back(path);
    return paths;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  const std::map<std::string, std::string> documents_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

class LargeDocumentTextTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    profile_ = new QWebEngineProfile(this);
    host_ = std::make_unique<WebPageHost>(profile_);
  }
  void cleanupTestCase() { host_.reset(); }

  void readingWithoutLayoutGivesTheTextOfInnerText_data() {
    QTest::addColumn<QString>("path");
    for (const std::string& path : site_.Paths()) {
      QTest::newRow(path.c_str()) << QString::fromStdString(path);
    }
  }

  void readingWithoutLayoutGivesTheTextOfInnerText() {
    QFETCH(QString, path);
    const std::string url = site_.Url(path.toStdString());
    std::string laid_out;
    QVERIFY2(LoadBodyText(url, /*large=*/false, &laid_out), "the page did not load in time");
    QVERIFY(laid_out.size() > 8);
    std::string walked;
    QVERIFY2(LoadBodyText(url, /*large=*/true, &walked), "the page did not load in time");
    QCOMPARE(quorvana::browser::FromGbk(walked), quorvana::browser::FromGbk(laid_out));
  }

 private:
  // The body text of `url`, read as a large document or with layout. False
  // when the load did not complete in time: there is no text to compare then.
  bool LoadBodyText(const std::string& url, bool large, std::string* text) {
    // A node limit of 0 makes every document large.
    host_->SetLayoutLimits(large ? 0 : WebPageHost::kLayoutNodeLimit,
                           WebPageHost::kLayoutTextLimit);
    host_->ClearDocumentComplete();
    host_->Navigate(url);
    if (!QTest::qWaitFor([this] { return host_->IsDocumentComplete(); }, kLoadTimeoutMs)) {
      return false;
    }
    *text = host_->BodyText();
    return true;
  }

  QWebEngineProfile* profile_ = nullptr;
  std::unique_ptr<WebPageHost> host_;
  Site site_;
};

int main(int argc, char* argv[]) {
  quorvana::browser::PrepareEngineStart();
  QGuiApplication app(argc, argv);
  LargeDocumentTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "large_document_text_test.moc"
