// The card gateways' stand-in for the browser tests: tests/orderscripts/peers/gateway.php under php -S, behind a TLS
// front (socat) with a certificate for 127.0.0.1 made by openssl, which the store's PHP is told to trust (and nothing
// else). Every peer is a program the tests start; a missing one fails the test.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { freePort, missingPeer, runPeer, startPhp, tempDir } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const gatewayPhp = path.join(here, '..', '..', 'orderscripts', 'peers', 'gateway.php');

// Whether something listens on the port of 127.0.0.1.
function listening(port) {
    return new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1');
        socket.once('connect', () => { socket.destroy(); resolve(true); });
        socket.once('error', () => resolve(false));
    });
}

// Starts the stand-in. Returns { url(path), hostAndPort, trust (the certificate file), ini (the PHP settings that
// trust it), env, setMode(mode), setDelay(seconds), requests(), forget(), stop() }.
export async function startGateway() {
    const dir = tempDir('kestrix-gateway-');
    const site = path.join(dir, 'site');
    fs.mkdirSync(site);
    const key = path.join(dir, 'gateway.key');
    const crt = path.join(dir, 'gateway.crt');
    runPeer('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=127.0.0.1',
        '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', crt], { stdio: 'ignore' });
    const pem = path.join(dir, 'gateway.pem');
    fs.writeFileSync(pem, fs.readFileSync(key, 'utf8') + fs.readFileSync(crt, 'utf8'));

    const php = await startPhp(site, { router: gatewayPhp, env: { PHP_CLI_SERVER_WORKERS: '4' } });
    let port = 0;
    let tls = null;
    // A free port can be taken by another program before socat binds it: socat then ends, and another is tried.
    for (let attempt = 0; attempt < 5 && !tls; attempt++) {
        port = await freePort();
        const proc = spawn('socat', [`OPENSSL-LISTEN:${port},bind=127.0.0.1,reuseaddr,fork,verify=0,cert=${pem}`,
            `TCP:127.0.0.1:${php.port}`], { stdio: 'ignore' });
        let ended = false;
        proc.once('error', () => { ended = true; });
        if (proc.pid === undefined) break; // not installed
        proc.once('exit', () => { ended = true; });
        // Up to two minutes: a loaded machine can be slow to start socat, one that works listens long before.
        const deadline = Date.now() + 120_000;
        while (Date.now() < deadline && !ended && !tls) {
            if (await listening(port)) tls = proc;
            else await new Promise((r) => setTimeout(r, 50));
        }
        if (!tls && !ended) proc.kill('SIGKILL');
    }
    if (!tls) {
        await php.stop();
        throw new Error(missingPeer('socat (the TLS front of the gateway stand-in)'));
    }

    const file = (name) => path.join(site, name);
    return {
        url: (p) => `https://127.0.0.1:${port}${p}`,
        hostAndPort: `127.0.0.1:${port}`,
        trust: crt,
        ini: [`curl.cainfo=${crt}`, `openssl.cafile=${crt}`],
        env: { CURL_CA_BUNDLE: crt },
        setMode: (mode) => fs.writeFileSync(file('mode'), mode),
        setDelay: (seconds) => fs.writeFileSync(file('delay'), String(seconds)),
        // Every request so far: path, body, content type, the Payflow request id, the query.
        requests: () => (fs.existsSync(file('requests'))
            ? fs.readFileSync(file('requests'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []),
        forget: () => { fs.rmSync(file('requests'), { force: true }); fs.rmSync(file('seen.json'), { force: true }); },
        stop: async () => {
            if (tls.exitCode === null && tls.signalCode === null) {
                const gone = new Promise((r) => tls.once('exit', r));
                tls.kill('SIGTERM');
                await gone;
            }
            await php.stop();
            fs.rmSync(dir, { recursive: true, force: true });
        },
    };
}
