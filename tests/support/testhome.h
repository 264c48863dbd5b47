// A home folder of its own for each test process, so that tests touching the user's folders can
// run in parallel and leave the real ones alone.
#pragma once

#include <QTemporaryDir>

// Points HOME and the XDG folders (configuration, data, cache, runtime) into a temporary folder
// for as long as it lives. Made before the application object, which reads them.
class TTestHome {
public:
    TTestHome();
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;

private:
    QTemporaryDir Dir;
};
