#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent: when
# everything is present it touches nothing (and needs no network).
set -euo pipefail

packages=(
  # toolchain; python3 runs the layering check
  g++ cmake ninja-build pkg-config ccache python3
  # tests and benchmarks; clang with its runtime for the libFuzzer targets
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # drawing layer: text rendering, fonts, PNG dumps; picture codecs
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev
  fonts-liberation fonts-arphic-uming fonts-wqy-zenhei
  # stroke fonts the build turns into the default SHX fonts and the tests into
  # theirs (Hershey, LibreCAD); a CFF face for the outline tests
  hershey-fonts-data librecad-data fonts-urw-base35
  # window backend: Qt 6 Widgets, and the platform plugins (offscreen for tests)
  qt6-base-dev qt6-qpa-plugins
  # the toolkit's own texts (file dialog, standard buttons) in Chinese
  qt6-translations-l10n
  # controller link: USB backend
  libusb-1.0-0-dev
  # test-only reference geometry libraries
  libgeos-dev libpolyclipping-dev
  # test-only: containment reference of the contour classification (Boost.Geometry)
  libboost-dev
  # test-only: regenerates the hatch pattern reference table (ezdxf's hatching)
  # test and benchmark reference for NURBS curves
  libsisl-dev
  # benchmark-only reference of the view's paint (render_bench runs without it)
  libcairo2-dev
  # test-only DXF references: ezdxf in the system Python, the DXF drawings of
  # LibreCAD's and OpenSCAD's data packages; dxflib for the DXF benchmark
  python3-ezdxf openscad-testing-data libdxflib-dev
  # access passwords are stored as Argon2id hashes
  libsodium-dev
  # metafile pictures (WMF and EMF) are read with libuemf
  libuemf-dev
  # compressed and PDF-based Illustrator content is inflated with zlib
  zlib1g-dev
  # test-only: the HPGL export is read back by another program's reader
  hp2xx
  # a German locale for the test that settings keep C-locale numbers
  locales
  # test-only: the spelling of the English language file
  hunspell hunspell-en-us
  # the installer's menu and desktop entries are checked with desktop-file-validate
  desktop-file-utils
)

# The German locale of that test, made once from the locales package.
german_locale() {
  if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then return 0; fi
  local root=""
  if [[ $(id -u) -ne 0 ]]; then root="sudo"; fi
  if [[ -e /usr/share/i18n/locales/de_DE ]]; then
    $root localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || true
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  german_locale
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
german_locale
