#include "engine/package_resource.h"

#include "engine/portable/package_digest.h"
#include "foundation/resource_data.h"
#include "resources/resource.h"

PackageOpening OpenPackageResource(int resourceId, PackageArchive& archive) {
    const ResourceData package = LoadResourceData(resourceId);
    if (package.bytes == nullptr) return PackageOpening::Missing;
    const ResourceData record = LoadResourceData(IDR_PACKAGE_DIGESTS);
    PackageDigest digest;
    if (!FindPackageDigest(record.bytes, record.size, static_cast<uint32_t>(resourceId), &digest) ||
        !archive.Open(package.bytes, package.size, &digest))
        return PackageOpening::Broken;
    return PackageOpening::Opened;
}
