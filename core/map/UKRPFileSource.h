#pragma once
#include <QString>

struct zip_source;
struct zip_error;

// The package file as a libzip read/write source, for the saves of layouts that the copying save
// (UKRPSave.h) leaves to libzip. libzip copies unchanged entries through its
// source in 8 KB pieces; this one reads and writes in large blocks, copies the unchanged head
// of the package in the kernel (copy_file_range), and saves by writing a new file in the same
// folder (keeping the package's permissions and owner) that then takes the package's name.
// A failed or abandoned save removes the new file and leaves the package untouched.
zip_source* CreatePackageFileSource(const QString& fileName, zip_error* error);
