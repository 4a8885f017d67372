// Serves the web page's folder on localhost: `node serve.mjs FOLDER [PORT]`.
// Port 0 takes any free port. Prints the address once it listens. Files are
// sent gzip-compressed when the browser accepts it and the build left a
// NAME.gz beside them.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';

const folder = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
};

const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = join(folder, normalize(path === '/' ? '/index.html' : path));
  let info = null;
  try { info = file.startsWith(folder) ? statSync(file) : null; } catch { info = null; }
  if (!info || !info.isFile()) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found\n');
    return;
  }
  // The build keeps a gzip-compressed copy beside each file of the page: sent
  // when the browser takes gzip (the browser unpacks it on arrival).
  let body = file;
  let size = info.size;
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
  };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    try {
      const packed = statSync(file + '.gz');
      if (packed.isFile() && packed.mtimeMs >= info.mtimeMs) {
        body = file + '.gz';
        size = packed.size;
        headers['Content-Encoding'] = 'gzip';
      }
    } catch { /* no compressed copy: the file as it is */ }
  }
  headers['Content-Length'] = size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(body).pipe(response);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Busy Day is served at http://localhost:${server.address().port}/ (Ctrl-C stops)`);
});
