// The setup's package resources, opened only as the build made them: each is
// checked against the digest that the build recorded in a resource of its own
// before anything of it is used.
#pragma once

#include "engine/portable/package_archive.h"

/// What the user is told when the application package cannot be used.
constexpr char kBrokenPackageText[] =
    "FATAL ERROR: Installation package is broken...\n(Please report it to our technical support.)";

enum class PackageOpening {
    Opened,
    Missing,  ///< the resource is not there
    Broken,   ///< it is not an archive, or not the bytes the build recorded (or no digest says which they are)
};

/// Opens package resource `resourceId` into `archive`; `archive` is unchanged unless it opened.
PackageOpening OpenPackageResource(int resourceId, PackageArchive& archive);
/// Checks package resource `resourceId` against its digest without decoding it (nothing is allocated):
/// Opened when its bytes are those the build recorded.
PackageOpening CheckPackageResource(int resourceId);
