// Serves the web page's folder on localhost: `node serve.mjs FOLDER [PORT] [--log]`.
// Port 0 takes any free port. Prints the address once it listens; with --log,
// also one line per answer: "served STATUS BYTES PATH" (BYTES as sent).
//
// Files whose names carry a content hash (NAME.0123456789ab.EXT, made by
// publish.mjs) never change: browsers may keep them for a year without
// asking again. Every other file (the page, the manifest, the service worker)
// is revalidated on each use: it carries an ETag and a Last-Modified date, and
// a request that names the copy the browser has gets 304 with no body. Files
// are sent gzip-compressed when the browser takes it and the build left a
// NAME.gz beside them.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const log = args.includes('--log');
const [folderArg, portArg] = args.filter((a) => a !== '--log');
const folder = resolve(folderArg || '.');
const port = Number(portArg ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon',
};
const hashed = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// A validator of the file's version as sent: its size and time, and which encoding.
const etagOf = (info, encoding) => `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding}"`;

// True when the browser's copy (If-None-Match, else If-Modified-Since) is the one the server has.
function fresh(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag || tag.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) <= Math.floor(since / 1000);
}

const server = createServer((request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    path = null;
  }
  const file = path === null ? null : join(folder, normalize(path === '/' ? '/index.html' : path));
  let info = null;
  try { info = file && (file === folder || file.startsWith(folder + sep)) ? statSync(file) : null; } catch { info = null; }
  const answer = (status, headers, bytes) => {
    response.writeHead(status, headers);
    if (log) console.log(`served ${status} ${bytes} ${path}`);
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(405, { 'Allow': 'GET, HEAD', 'Content-Length': 0 }, 0);
    response.end();
    return;
  }
  if (!info || !info.isFile()) {
    answer(404, { 'Content-Type': 'text/plain', 'Content-Length': 10 }, 10);
    response.end(request.method === 'HEAD' ? undefined : 'not found\n');
    return;
  }
  // The build keeps a gzip-compressed copy beside each file of the page: sent
  // when the browser takes gzip (the browser unpacks it on arrival).
  let body = file;
  let sent = info;
  let encoding = '';
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    'Vary': 'Accept-Encoding',
    'Last-Modified': new Date(info.mtimeMs).toUTCString(),
  };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    try {
      const packed = statSync(file + '.gz');
      if (packed.isFile() && packed.mtimeMs >= info.mtimeMs) {
        body = file + '.gz';
        sent = packed;
        encoding = '-gzip';
        headers['Content-Encoding'] = 'gzip';
      }
    } catch { /* no compressed copy: the file as it is */ }
  }
  headers['ETag'] = etagOf(info, encoding);
  if (fresh(request, headers['ETag'], info.mtimeMs)) {
    delete headers['Content-Encoding'];
    answer(304, headers, 0);
    response.end();
    return;
  }
  headers['Content-Length'] = sent.size;
  const bytes = request.method === 'HEAD' ? 0 : sent.size;
  answer(200, headers, bytes);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(body).pipe(response);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Busy Day is served at http://localhost:${server.address().port}/ (Ctrl-C stops)`);
});
