#!/usr/bin/env python3
"""Checks a folder of winget manifests (version, default locale, installer) against the rules of winget's
published JSON schemas for manifest version 1.6.0 (winget-cli, schemas/JSON/manifests/v1.6.0): the required
fields, the known fields, the allowed values of the enumerations, the patterns and lengths of identifier,
version, locale, SHA-256 and addresses, and the return codes (never 0); and that the three files name the same
package, version and manifest version, as a source requires of a multi-file manifest.

    winget_manifest_rules.py FOLDER      exit status 0 when every rule holds, 1 with one line per breach
"""
import os
import re
import sys

import yaml

MANIFEST_VERSION = "1.6.0"
IDENTIFIER = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
LOCALE = r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$'
URL = r'^([Hh][Tt][Tt][Pp][Ss]?)://.+$'
SHA256 = r'^[A-Fa-f0-9]{64}$'
PORT = r'(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])'
MANIFEST_VERSION_PATTERN = '^' + PORT + r'(\.' + PORT + '){2}$'

INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"]
ARCHITECTURES = ["x86", "x64", "arm", "arm64", "neutral"]
SCOPES = ["user", "machine"]
INSTALL_MODES = ["interactive", "silent", "silentWithProgress"]
SWITCHES = {"Silent": 512, "SilentWithProgress": 512, "Interactive": 512, "InstallLocation": 512, "Log": 512,
            "Upgrade": 512, "Custom": 2048}
RETURN_RESPONSES = ["packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
                    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
                    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                    "custom"]
UPGRADE_BEHAVIORS = ["install", "uninstallPrevious"]

# Fields each manifest type knows (winget refuses others) and those it requires.
VERSION_FIELDS = {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"}
LOCALE_FIELDS = {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PublisherUrl",
                 "PublisherSupportUrl", "PrivacyUrl", "Author", "PackageName", "PackageUrl", "License", "LicenseUrl",
                 "Copyright", "CopyrightUrl", "ShortDescription", "Description", "Moniker", "Tags", "Agreements",
                 "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl", "InstallationNotes", "Documentations", "Icons",
                 "ManifestType", "ManifestVersion"}
LOCALE_REQUIRED = ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                   "ShortDescription", "ManifestType", "ManifestVersion"]
INSTALLER_ENTRY_FIELDS = {"InstallerLocale", "Platform", "MinimumOSVersion", "Architecture", "InstallerType",
                          "NestedInstallerType", "NestedInstallerFiles", "Scope", "InstallerUrl", "InstallerSha256",
                          "SignatureSha256", "InstallModes", "InstallerSwitches", "InstallerSuccessCodes",
                          "ExpectedReturnCodes", "UpgradeBehavior", "Commands", "Protocols", "FileExtensions",
                          "Dependencies", "PackageFamilyName", "ProductCode", "Capabilities",
                          "RestrictedCapabilities", "Markets", "InstallerAbortsTerminal", "ReleaseDate",
                          "InstallLocationRequired", "RequireExplicitUpgrade", "DisplayInstallWarnings",
                          "UnsupportedOSArchitectures", "UnsupportedArguments", "AppsAndFeaturesEntries",
                          "ElevationRequirement", "InstallationMetadata"}
INSTALLER_FIELDS = (INSTALLER_ENTRY_FIELDS - {"Architecture", "InstallerUrl", "InstallerSha256", "SignatureSha256"}) | {
    "PackageIdentifier", "PackageVersion", "Channel", "Installers", "ManifestType", "ManifestVersion"}


class Checker:
    def __init__(self):
        self.breaches = []

    def breach(self, where, text):
        self.breaches.append(f"{where}: {text}")

    def known(self, where, value, fields):
        if not isinstance(value, dict):
            self.breach(where, "is not a mapping")
            return False
        for name in value:
            if name not in fields:
                self.breach(where, f"unknown field {name}")
        return True

    def required(self, where, value, fields):
        for name in fields:
            if name not in value or value[name] is None:
                self.breach(where, f"lacks the required field {name}")

    def text(self, where, value, name, pattern=None, least=None, most=None, optional=False):
        if name not in value or value[name] is None:
            if not optional:
                self.breach(where, f"lacks {name}")
            return
        field = value[name]
        if not isinstance(field, str):
            self.breach(where, f"{name} is not a text: {field!r}")
            return
        if pattern is not None and not re.search(pattern, field):
            self.breach(where, f"{name} {field!r} does not match {pattern}")
        if least is not None and len(field) < least:
            self.breach(where, f"{name} is shorter than {least}")
        if most is not None and len(field) > most:
            self.breach(where, f"{name} is longer than {most}")

    def one_of(self, where, value, name, allowed, optional=True):
        if name not in value or value[name] is None:
            if not optional:
                self.breach(where, f"lacks {name}")
            return
        if value[name] not in allowed:
            self.breach(where, f"{name} {value[name]!r} is none of {allowed}")

    def common(self, where, manifest, manifest_type):
        self.text(where, manifest, "PackageIdentifier", IDENTIFIER, most=128)
        self.text(where, manifest, "PackageVersion", VERSION, most=128)
        self.text(where, manifest, "ManifestVersion", MANIFEST_VERSION_PATTERN)
        if manifest.get("ManifestType") != manifest_type:
            self.breach(where, f"ManifestType is {manifest.get('ManifestType')!r}, not {manifest_type!r}")

    def version_manifest(self, where, manifest):
        if not self.known(where, manifest, VERSION_FIELDS):
            return
        self.required(where, manifest, sorted(VERSION_FIELDS))
        self.common(where, manifest, "version")
        self.text(where, manifest, "DefaultLocale", LOCALE, most=20)

    def locale_manifest(self, where, manifest):
        if not self.known(where, manifest, LOCALE_FIELDS):
            return
        self.required(where, manifest, LOCALE_REQUIRED)
        self.common(where, manifest, "defaultLocale")
        self.text(where, manifest, "PackageLocale", LOCALE, most=20)
        for name, least, most in (("Publisher", 2, 256), ("PackageName", 2, 256), ("License", 3, 512),
                                  ("ShortDescription", 3, 256)):
            self.text(where, manifest, name, least=least, most=most)
        for name, least, most in (("Author", 2, 256), ("Copyright", 3, 512), ("Description", 3, 10000),
                                  ("Moniker", 1, 40), ("ReleaseNotes", 1, 10000)):
            self.text(where, manifest, name, least=least, most=most, optional=True)
        for name in manifest:
            if name.endswith("Url"):
                self.text(where, manifest, name, URL, most=2048)
        tags = manifest.get("Tags")
        if tags is not None:
            if not isinstance(tags, list) or len(tags) > 16 or len(set(map(str, tags))) != len(tags):
                self.breach(where, "Tags must be at most 16 different texts")
            elif any(not isinstance(tag, str) or not 1 <= len(tag) <= 40 for tag in tags):
                self.breach(where, "every tag must be 1 to 40 characters")

    def return_code(self, where, code):
        if isinstance(code, bool) or not isinstance(code, int):
            self.breach(where, f"return code {code!r} is not an integer")
        elif code == 0:
            self.breach(where, "return code 0 is winget's own success code and may not be listed")
        elif not -2147483648 <= code <= 4294967295:
            self.breach(where, f"return code {code} is out of range")

    def installer_fields(self, where, value):
        self.one_of(where, value, "InstallerType", INSTALLER_TYPES)
        self.one_of(where, value, "Scope", SCOPES)
        self.one_of(where, value, "UpgradeBehavior", UPGRADE_BEHAVIORS)
        modes = value.get("InstallModes")
        if modes is not None:
            if not isinstance(modes, list) or len(modes) > 3 or len(set(map(str, modes))) != len(modes):
                self.breach(where, "InstallModes must be at most 3 different modes")
            for mode in modes if isinstance(modes, list) else []:
                if mode not in INSTALL_MODES:
                    self.breach(where, f"install mode {mode!r} is none of {INSTALL_MODES}")
        switches = value.get("InstallerSwitches")
        if switches is not None and self.known(where + " InstallerSwitches", switches, set(SWITCHES)):
            for name, most in SWITCHES.items():
                self.text(where + " InstallerSwitches", switches, name, least=1, most=most, optional=True)
        success = value.get("InstallerSuccessCodes")
        if success is not None:
            if not isinstance(success, list) or len(success) > 16 or len(set(map(str, success))) != len(success):
                self.breach(where, "InstallerSuccessCodes must be at most 16 different codes")
            for code in success if isinstance(success, list) else []:
                self.return_code(where + " InstallerSuccessCodes", code)
        expected = value.get("ExpectedReturnCodes")
        if expected is not None:
            if not isinstance(expected, list) or len(expected) > 128:
                self.breach(where, "ExpectedReturnCodes must be a list of at most 128")
                expected = []
            seen = set()
            for entry in expected:
                at = where + " ExpectedReturnCodes"
                if not self.known(at, entry, {"InstallerReturnCode", "ReturnResponse", "ReturnResponseUrl"}):
                    continue
                self.return_code(at, entry.get("InstallerReturnCode"))
                self.one_of(at, entry, "ReturnResponse", RETURN_RESPONSES, optional=False)
                self.text(at, entry, "ReturnResponseUrl", URL, most=2048, optional=True)
                if entry.get("InstallerReturnCode") in seen:
                    self.breach(at, f"return code {entry.get('InstallerReturnCode')} is listed twice")
                seen.add(entry.get("InstallerReturnCode"))

    def installer_manifest(self, where, manifest):
        if not self.known(where, manifest, INSTALLER_FIELDS):
            return
        self.required(where, manifest, ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                                        "ManifestVersion"])
        self.common(where, manifest, "installer")
        self.installer_fields(where, manifest)
        installers = manifest.get("Installers")
        if not isinstance(installers, list) or not 1 <= len(installers) <= 1024:
            self.breach(where, "Installers must list 1 to 1024 installers")
            return
        for number, entry in enumerate(installers, 1):
            at = f"{where} installer {number}"
            if not self.known(at, entry, INSTALLER_ENTRY_FIELDS):
                continue
            self.required(at, entry, ["Architecture", "InstallerUrl", "InstallerSha256"])
            self.one_of(at, entry, "Architecture", ARCHITECTURES, optional=False)
            self.text(at, entry, "InstallerUrl", URL, most=2048)
            self.text(at, entry, "InstallerSha256", SHA256)
            self.installer_fields(at, entry)
            if entry.get("InstallerType") is None and manifest.get("InstallerType") is None:
                self.breach(at, "InstallerType is given neither here nor at the root")


def check(folder):
    checker = Checker()
    kinds = {"version": [], "defaultLocale": [], "installer": []}
    names = sorted(name for name in os.listdir(folder) if name.endswith(".yaml"))
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            try:
                manifest = yaml.safe_load(text)
            except yaml.YAMLError as error:
                checker.breach(name, f"is not YAML: {error}")
                continue
        kind = manifest.get("ManifestType") if isinstance(manifest, dict) else None
        if kind not in kinds:
            checker.breach(name, f"ManifestType {kind!r} is none of {sorted(kinds)}")
            continue
        kinds[kind].append((name, manifest))
    for kind, found in kinds.items():
        if len(found) != 1:
            checker.breach(folder, f"holds {len(found)} {kind} manifests, not one")
    if checker.breaches:
        return checker.breaches
    (version_name, version), = kinds["version"]
    (locale_name, locale), = kinds["defaultLocale"]
    (installer_name, installer), = kinds["installer"]
    checker.version_manifest(version_name, version)
    checker.locale_manifest(locale_name, locale)
    checker.installer_manifest(installer_name, installer)
    for name, manifest in ((locale_name, locale), (installer_name, installer)):
        for field in ("PackageIdentifier", "PackageVersion"):
            if manifest.get(field) != version.get(field):
                checker.breach(name, f"{field} {manifest.get(field)!r} is not {version.get(field)!r} of {version_name}")
    for name, manifest in ((version_name, version), (locale_name, locale), (installer_name, installer)):
        if manifest.get("ManifestVersion") != MANIFEST_VERSION:
            checker.breach(name, f"ManifestVersion {manifest.get('ManifestVersion')!r} is not {MANIFEST_VERSION}")
    if locale.get("PackageLocale") != version.get("DefaultLocale"):
        checker.breach(locale_name, "PackageLocale is not the DefaultLocale of the version manifest")
    identifier = version.get("PackageIdentifier")
    expected_names = {version_name: f"{identifier}.yaml", installer_name: f"{identifier}.installer.yaml",
                      locale_name: f"{identifier}.locale.{locale.get('PackageLocale')}.yaml"}
    for name, expected in expected_names.items():
        if name != expected:
            checker.breach(name, f"is not named {expected}")
    return checker.breaches


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    breaches = check(sys.argv[1])
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
