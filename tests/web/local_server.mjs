// A fresh rcflight-server on loopback serving a web folder, with a dev CA that a browser profile
// trusts: `state` gets certs/, the database, the server's output and an NSS database under home/.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

export async function startServer({ server, web, state, extraArgs = [] }) {
  fs.mkdirSync(state, { recursive: true });
  const certs = path.join(state, 'certs');
  execFileSync(server, ['dev-cert', certs], { stdio: 'ignore' });
  // Chromium on Linux takes its local trust anchors from the NSS database in $HOME/.pki/nssdb.
  const home = path.join(state, 'home');
  const nssdb = path.join(home, '.pki', 'nssdb');
  fs.mkdirSync(nssdb, { recursive: true });
  execFileSync('certutil', ['-d', `sql:${nssdb}`, '-N', '--empty-password']);
  execFileSync('certutil', ['-d', `sql:${nssdb}`, '-A', '-t', 'C,,', '-n', 'rcflight-test-ca', '-i',
    path.join(certs, 'ca.pem')]);

  const accessLog = path.join(state, 'access.log');
  const child = spawn(server, ['serve', '--listen', '127.0.0.1:0', '--cert', path.join(certs, 'server.pem'),
    '--key', path.join(certs, 'server.key'), '--db', path.join(state, 'server.db'), '--web', web,
    '--access-log', accessLog, ...extraArgs], { stdio: ['ignore', 'pipe', 'pipe'] });
  // Whatever way the test ends, the server ends with it.
  process.on('exit', () => child.exitCode === null && child.kill('SIGTERM'));
  let stderr = '';
  let stopping = false;
  child.stderr.on('data', (d) => { stderr += d; });
  // A server that ends by itself is a failure of whatever runs against it: say so at once.
  child.on('exit', (code, signal) => {
    if (!stopping) console.error(`rcflight-server ended by itself (status ${code}, signal ${signal}): ${stderr}`);
  });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^listening on (\S+)$/m.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`rcflight-server exited with ${code}: ${stderr}`)));
  });
  return {
    address,
    home,
    origin: `https://${address}`,
    accessLog,
    db: path.join(state, 'server.db'),
    stderr: () => stderr,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((resolve) => child.on('exit', resolve));
      stopping = true;
      child.kill('SIGTERM');
      await exited;
    },
  };
}
