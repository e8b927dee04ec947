#pragma once

#include <QUrl>

namespace kestova {

// Hands an address to the desktop's own handler (the web browser, the mail
// program). Only http, https and mailto addresses are handed on; the result
// says whether one was.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

// True for the addresses an opener hands on.
bool isOpenableUrl(const QUrl &url);

// Through QDesktopServices. A handler that fails is not reported.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace kestova
