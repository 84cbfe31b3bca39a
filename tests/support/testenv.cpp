#include "testenv.h"

#include "common/clock.h"

#include <QDir>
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
}

TestEnv::~TestEnv()
{
    Clock::install(nullptr);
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

} // namespace bovalo::test
