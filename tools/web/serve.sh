#!/usr/bin/env bash
# Serves the browser build (build-web/, made by tools/web/build.sh) on this
# machine only, for trying it out: http://127.0.0.1:PORT/
# A browser that takes gzip gets the compressed copies build.sh wrote beside
# the files (about 1.7 MB on the wire instead of 4 MB).
# Usage: tools/web/serve.sh [PORT]     (default 8080)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${RAUCHWEG_WEB_OUT:-$root/build-web}
port=${1:-8080}
[ -f "$dir/index.html" ] || { echo "no $dir/index.html: run tools/web/build.sh first"; exit 1; }
echo "Rauchweg: http://127.0.0.1:$port/  (Ctrl+C ends)"
exec python3 - "$dir" "$port" <<'PY'
import http.server, os, sys

folder, port = sys.argv[1], int(sys.argv[2])
types = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.json': 'application/json',
         '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8'}

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=folder, **k)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        packed = path + '.gz'
        if 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(packed) \
                and os.path.getmtime(packed) >= os.path.getmtime(path):
            f = open(packed, 'rb')
            self.send_response(200)
            self.send_header('Content-Type', types.get(os.path.splitext(path)[1], 'application/octet-stream'))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        # Always asked again, so a new build is seen at once.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

Handler.extensions_map.update(types)
http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler).serve_forever()
PY
