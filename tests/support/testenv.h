#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>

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

} // namespace bovalo::test
