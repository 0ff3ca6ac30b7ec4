#!/usr/bin/env bash
# Starts the game's cloud server with a PostgreSQL of its own in a folder of the caller's choosing:
#   scripts/cloud-server.sh DIR [PORT]
# DIR holds the database (made with initdb on the first run), its log, and settings.json with the
# server's signing key and operator credential (made at random on the first run, readable by the
# owner only; never printed). PORT is the server's (default 8640); the database answers on a unix
# socket in DIR only. Stop with Ctrl-C: the server stops, then the database.
#
# The server speaks plain HTTP on 127.0.0.1: put a TLS reverse proxy in front of it to serve
# players elsewhere. VELMORA_CLOUD_BIND=0.0.0.0 answers on every address (behind such a proxy).
# VELMORA_CLOUD_DEV=1 accepts the stand-in platform's provider credentials (development only).
set -euo pipefail
DIR=${1:?usage: cloud-server.sh DIR [PORT]}
PORT=${2:-8640}
HERE=$(cd "$(dirname "$0")/.." && pwd)
SERVER=${VELMORA_CLOUD_SERVER_BIN:-$HERE/build/src/server/velmora_cloud_server}
if [ ! -x "$SERVER" ]; then
  echo "cloud-server: no server program at $SERVER (build the target velmora_cloud_server, or set VELMORA_CLOUD_SERVER_BIN)" >&2
  exit 2
fi
PG_BIN=${VELMORA_PG_BIN:-}
if [ -z "$PG_BIN" ]; then
  if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    PG_BIN=$(dirname "$(readlink -f "$(command -v initdb)")")
  else
    PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  fi
fi
if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
  echo "cloud-server: PostgreSQL's initdb and pg_ctl are not installed (scripts/install-deps.sh installs them)" >&2
  exit 2
fi

mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
# PostgreSQL refuses to run as root: then the database belongs to the postgres user.
RUN=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$DIR"
  RUN=(runuser -u postgres --)
fi
if [ ! -f "$DIR/data/PG_VERSION" ]; then
  "${RUN[@]}" "$PG_BIN/initdb" -D "$DIR/data" -A peer -U "$( [ ${#RUN[@]} -gt 0 ] && echo postgres || id -un )" -E UTF8 >"$DIR/initdb.log"
fi
"${RUN[@]}" "$PG_BIN/pg_ctl" -D "$DIR/data" -w -l "$DIR/postgres.log" \
  -o "-c listen_addresses='' -c unix_socket_directories='$DIR'" start >/dev/null
stop_db() { "${RUN[@]}" "$PG_BIN/pg_ctl" -D "$DIR/data" -w -m fast stop >/dev/null || true; }
trap stop_db EXIT
DB_USER=$( [ ${#RUN[@]} -gt 0 ] && echo postgres || id -un )
"${RUN[@]}" "$PG_BIN/psql" -h "$DIR" -U "$DB_USER" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'velmora_cloud'" |
  grep -q 1 || "${RUN[@]}" "$PG_BIN/createdb" -h "$DIR" -U "$DB_USER" velmora_cloud

SETTINGS="$DIR/settings.json"
if [ ! -f "$SETTINGS" ]; then
  (umask 077
   printf '{\n  "database": "host=%s user=%s dbname=velmora_cloud",\n  "signingKey": "%s",\n  "operatorKey": "%s"\n}\n' \
     "$DIR" "$DB_USER" "$(openssl rand -hex 32)" "$(openssl rand -hex 24)" > "$SETTINGS")
  if [ ${#RUN[@]} -gt 0 ]; then chown postgres: "$SETTINGS"; fi
  echo "cloud-server: new settings in $SETTINGS (the operator credential for tools is its \"operatorKey\")"
fi
ARGS=(--config "$SETTINGS" --port "$PORT" --bind "${VELMORA_CLOUD_BIND:-127.0.0.1}")
[ "${VELMORA_CLOUD_DEV:-0}" = 1 ] && ARGS+=(--accept-stand-in-credentials)
# The server runs as the database's owner so that the socket's peer check lets it in.
"${RUN[@]}" "$SERVER" "${ARGS[@]}"
