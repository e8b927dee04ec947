#pragma once

#include "platform/LocaleRule.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvel { class DravoButton; }
class QLabel;

namespace kestova {

class LinkLabel;
class PictureBox;
class SkinImage;
class UrlOpener;

// What the About window shows, read again at every activation.
struct AboutValues
{
    QString programVersion; // the main window's ProgramVersion
    QString listVersion;    // the catalogue's list version tag
    QString siteAddress;    // StartForm's SiteAddress
};

// The About window: the logo, the product name, the version line with the
// list's version, the maker's home page and mail address as links opened by
// the desktop, and 确定, which closes (and unloads) it. Shown modeless; on a
// Taiwan system its Chinese texts are shown in their traditional forms.
class About : public QWidget
{
    Q_OBJECT
public:
    About(std::function<AboutValues()> values, UrlOpener &opener, LocaleRule localeRule,
          QWidget *parent = nullptr);
    ~About() override;

    SkinImage *Image1() const { return m_image1; }
    QLabel *Label1() const { return m_label1; }
    QLabel *Label5() const { return m_label5; }
    QLabel *Label7() const { return m_label7; }
    LinkLabel *Label4() const { return m_label4; }
    QLabel *Label6() const { return m_label6; }
    LinkLabel *Label3() const { return m_label3; }
    quorvel::DravoButton *Command1() const { return m_command1; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Label5 and Label4 from the current values.
    void activate();

    std::function<AboutValues()> m_values;
    UrlOpener &m_opener;
    LocaleRule m_rule;
    QString m_siteAddress;

    PictureBox *m_background = nullptr;
    SkinImage *m_image1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label7 = nullptr;
    LinkLabel *m_label4 = nullptr;
    QLabel *m_label6 = nullptr;
    LinkLabel *m_label3 = nullptr;
    quorvel::DravoButton *m_command1 = nullptr;
};

} // namespace kestova
