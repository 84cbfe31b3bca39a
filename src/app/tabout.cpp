/*
 * Builds the about box: product name, version, two clickable addresses and an OK button in one
 * column. Everything happens in the constructor; afterwards the signal connections do the work,
 * the links opening through the platform layer and OK closing the dialog as accepted.
 */
#include "app/tabout.h"

#include "app/startup.h"
#include "common/dialogbuttons.h"
#include "common/linklabel.h"
#include "platform/shell.h"
#include "platform/windowmemory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{

Tabout::Tabout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Info über Bovalo"));

    auto *product = new QLabel(QStringLiteral("Bovalo"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = product->font();
    productFont.setPointSize(productFont.pointSize() + 8);
    productFont.setBold(true);
    product->setFont(productFont);
    auto *version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(programVersion), this);
    version->setObjectName(QStringLiteral("Version"));

    const QString mailAddress = QString::fromLatin1(makerMailAddress);
    const QString web = QString::fromLatin1(makerWebAddress);
    auto *mail = new LinkLabel(mailAddress, this);
    mail->setObjectName(QStringLiteral("MailLink"));
    auto *site = new LinkLabel(web, this);
    site->setObjectName(QStringLiteral("WebLink"));
    // Both lambdas hold their own copy of the text, because the local strings are gone once the
    // constructor returns while the links stay clickable. The web constant has no scheme, so one
    // is put in front before opening.
    connect(mail, &LinkLabel::clicked, this, [mailAddress] { platform::openMail(mailAddress); });
    connect(site, &LinkLabel::clicked, this,
            [web] { platform::openDocument(QStringLiteral("http://") + web); });

    QPushButton *ok = namedButton(QStringLiteral("OK"), QStringLiteral("OKButton"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addSpacing(12);
    layout->addWidget(mail);
    layout->addWidget(site);
    // Qt gives this dialog ownership of the widgets and layouts, so nothing is deleted by hand.
    layout->addLayout(buttonRow({ok}));
}

} // namespace bovalo
