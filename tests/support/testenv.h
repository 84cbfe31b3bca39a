#pragma once

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

namespace bovalo::test
{

// A temporary folder for one test, with the machine-wide locations (BOVALO_SYSTEM_ROOT) inside
// it and, optionally, a fixed "today". Restores both when it goes.
class TestEnv
{
public:
    explicit TestEnv(QDate today = QDate(2026, 12, 15));
    ~TestEnv();

    QString path(const QString &relative = {}) const;
    QString systemRoot() const { return path(QStringLiteral("system")); }
    // Writes a file (folders created as needed) and returns its path.
    QString writeFile(const QString &relative, const QByteArray &content) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
};

// The files below a folder by their relative paths, and a folder copied whole (the target replaced):
// the snapshots of the fault tests.
QMap<QString, QByteArray> treeOf(const QString &folder);
void copyTree(const QString &from, const QString &to);

} // namespace bovalo::test

// Readable Qt texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *out << ", ";
        PrintTo(texts.at(i), out);
    }
    *out << '}';
}
