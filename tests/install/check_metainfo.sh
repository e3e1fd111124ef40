#!/bin/sh
# The AppStream metainfo passes appstreamcli's offline validation, names the
# desktop entry it describes and the binaries it provides, and its newest
# release and licence agree with the build.
# Usage: check_metainfo.sh METAINFO APP_ID VERSION LICENSE
set -u
metainfo=$1
app_id=$2
version=$3
license=$4

command -v appstreamcli >/dev/null 2>&1 || { echo "appstreamcli not installed"; exit 77; }

status=0
appstreamcli validate --no-net "$metainfo" || status=1

for expected in \
    "<id>$app_id</id>" \
    "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "<binary>calculator</binary>" \
    "<binary>calc-eval</binary>" \
    "<project_license>$license</project_license>"
do
    if ! grep -qF "$expected" "$metainfo"; then
        echo "missing: $expected"
        status=1
    fi
done

# Releases are listed newest first; the first one is the version being built.
newest=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
if [ "$newest" != "$version" ]; then
    echo "newest release in the metainfo is '$newest', the project is $version: add a <release>"
    status=1
fi
exit $status
