#pragma once
// Files of the user's whose names look like a writer's temp files
// ("NAME.~NUMBER.XXXXXX"), the number running no process: a writer beside
// them must leave every one of them.
#include "tests/support/FolderListing.h"

#include <QByteArray>
#include <QList>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TempLookAlikes {
// The number of a process that has ended.
inline pid_t DeadProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return child;
}

// The user's files and their bytes: names of theses, reports and songs that
// happen to look so, and one named exactly as a temp file of each of the
// names a writer writes would be, of a process that ended.
inline FolderListing::Listing Files(const QList<QByteArray> &written)
{
    FolderListing::Listing files = {
        {"thesis.~2023.final1", "the thesis"},
        {"report.~12.backup", "the report"},
        {"budget.~2019.backup", "the budget"},
        {"song.~4000000.master", "the song"},
    };
    const QByteArray dead = QByteArray::number(qint64(DeadProcess()));
    const char *const endings[] = {"aB3dEf", "x9Y8z7", "Pk9Ab1", "h7Tm1L", "Qw3rt0"};
    int at = 0;
    for (const QByteArray &name : written)
        files[name + ".~" + dead + '.' + endings[at++ % 5]] = "named as a temp file of " + name;
    return files;
}

// The entries of the listing that are among the files.
inline FolderListing::Listing Kept(FolderListing::Listing listing, const FolderListing::Listing &files)
{
    for (auto at = listing.begin(); at != listing.end();)
        at = files.count(at->first) ? std::next(at) : listing.erase(at);
    return listing;
}
}
