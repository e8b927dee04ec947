#pragma once

// The texts of the About window: plain functions, no window needed.

#include <QString>
#include <QUrl>

namespace kestova {

inline const QString AboutCaption = QStringLiteral("关于Kestova");
inline const QString AboutProductName = QStringLiteral("Kestova");
inline const QString AboutHomePageLabel = QStringLiteral("主页：");
inline const QString AboutMailboxLabel = QStringLiteral("信箱：");
inline const QString AboutOkCaption = QStringLiteral("确定");
// The maker's contact address that the mail link opens.
inline const QString ContactMailAddress = QStringLiteral("service@kestova.example");

// Label5: the program's and the channel list's versions, e.g.
// "版本：6.2 ［节目单：20040801］" (full-width colons and brackets).
QString aboutVersionLine(const QString &programVersion, const QString &listVersion);

// The mail link of Label3.
QUrl contactMailUrl(const QString &address = ContactMailAddress);

} // namespace kestova
