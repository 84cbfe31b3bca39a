#pragma once

#include <QString>
#include <QStringList>

namespace bovalo::installer
{

// The installer's log of numbered step lines. Every line is appended on its own (the file is
// opened and closed for each), so the log shows how far an interrupted installation came.
class InstallLog
{
public:
    explicit InstallLog(const QString &path);

    // BVINST.LOG in the system's drive root.
    static QString defaultPath();

    const QString &path() const { return m_path; }
    // Creates the log empty; false when it cannot be written.
    bool create();
    void write(const QString &line);
    // Lines written by this object, in order.
    const QStringList &lines() const { return m_lines; }

private:
    QString m_path;
    QStringList m_lines;
};

} // namespace bovalo::installer
