/*
 * Opens or checks a package resource only against the digest that the build recorded for it in the
 * digest resource. Both entry points share one lookup and map its outcome the same way: Missing
 * when there are no resource bytes, Broken when no digest is recorded or the bytes do not match
 * it, otherwise Opened.
 */
#include "engine/package_resource.h"

#include "engine/portable/package_digest.h"
#include "foundation/resource_data.h"
#include "resources/resource.h"

namespace {

// The resource and what the build recorded of it; false when no digest of it is recorded.
bool FindResourceAndDigest(int resourceId, ResourceData& package, PackageDigest& digest) {
    package = LoadResourceData(resourceId);
    // The digests are a resource of their own, keyed by the package's resource id.
    const ResourceData record = LoadResourceData(IDR_PACKAGE_DIGESTS);
    return FindPackageDigest(record.bytes, record.size, static_cast<uint32_t>(resourceId), &digest);
}

}  // namespace

PackageOpening OpenPackageResource(int resourceId, PackageArchive& archive) {
    ResourceData package;
    PackageDigest digest;
    const bool recorded = FindResourceAndDigest(resourceId, package, digest);
    // Missing is decided before the digest outcome, so an absent resource is never reported as
    // Broken.
    if (package.bytes == nullptr) return PackageOpening::Missing;
    return recorded && archive.Open(package.bytes, package.size, &digest) ? PackageOpening::Opened
                                                                           : PackageOpening::Broken;
}

PackageOpening CheckPackageResource(int resourceId) {
    ResourceData package;
    PackageDigest digest;
    const bool recorded = FindResourceAndDigest(resourceId, package, digest);
    if (package.bytes == nullptr) return PackageOpening::Missing;
    return recorded && MatchesPackageDigest(package.bytes, package.size, digest) ? PackageOpening::Opened
                                                                                  : PackageOpening::Broken;
}
