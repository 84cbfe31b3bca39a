#include "testenv.h"

#include "common/clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace bovalo::test
{

TestEnv::TestEnv(QDate today)
{
    EXPECT_TRUE(m_dir.isValid());
    m_oldRoot = qgetenv("BOVALO_SYSTEM_ROOT");
    QDir().mkpath(systemRoot());
    qputenv("BOVALO_SYSTEM_ROOT", QFile::encodeName(systemRoot()));
    Clock::install(std::make_unique<FixedClock>(today));
    // The tools a test starts see the same day.
    qputenv("BOVALO_TODAY", today.toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
}

TestEnv::~TestEnv()
{
    Clock::install(nullptr);
    qunsetenv("BOVALO_TODAY");
    if (m_oldRoot.isEmpty())
        qunsetenv("BOVALO_SYSTEM_ROOT");
    else
        qputenv("BOVALO_SYSTEM_ROOT", m_oldRoot);
}

QString TestEnv::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

QString TestEnv::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(content);
    return full;
}

QByteArray TestEnv::readFile(const QString &relative) const
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

void copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
        QFile::setPermissions(target, QFileInfo(path).permissions());
    }
}

} // namespace bovalo::test
