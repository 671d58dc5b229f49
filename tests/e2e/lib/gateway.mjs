// The card gateways' stand-in for the browser tests: tests/orderscripts/peers/gateway.php under php -S, behind a TLS
// front (socat) with a certificate for 127.0.0.1 made by openssl, which the store's PHP is told to trust (and nothing
// else). Every peer is a program the tests start; a missing one fails the test.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { runPeer, startPhp, tempDir } from './harness.mjs';
import { startTlsFront } from './tlsfront.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const gatewayPhp = path.join(here, '..', '..', 'orderscripts', 'peers', 'gateway.php');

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
    let front;
    try {
        front = await startTlsFront(pem, php.port);
    } catch (e) {
        await php.stop();
        throw new Error(`the TLS front of the gateway stand-in: ${e.message}`);
    }
    const { port } = front;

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
            await front.stop();
            await php.stop();
            fs.rmSync(dir, { recursive: true, force: true });
        },
    };
}
