// A TLS front (socat) on a free port of 127.0.0.1 for a server of the tests: it answers with the certificate and key
// of the PEM file `pem` and passes every connection on to 127.0.0.1:`target`. A missing socat fails the test.
import net from 'node:net';

import { freePort, missingPeer, signalGroup, spawnServer } from './harness.mjs';

// Whether something listens on the port of 127.0.0.1.
function listening(port) {
    return new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1');
        socket.once('connect', () => { socket.destroy(); resolve(true); });
        socket.once('error', () => resolve(false));
    });
}

// Starts the front; resolves with { port, stop() }.
export async function startTlsFront(pem, target) {
    // A free port can be taken by another program before socat binds it: socat then ends, and another is tried.
    for (let attempt = 0; attempt < 5; attempt++) {
        const port = await freePort();
        const proc = spawnServer('socat', [`OPENSSL-LISTEN:${port},bind=127.0.0.1,reuseaddr,fork,verify=0,cert=${pem}`,
            `TCP:127.0.0.1:${target}`], { stdio: 'ignore' });
        let ended = false;
        proc.once('error', () => { ended = true; });
        if (proc.pid === undefined) break; // not installed
        proc.once('exit', () => { ended = true; });
        // Up to two minutes: a loaded machine can be slow to start socat, one that works listens long before.
        const deadline = Date.now() + 120_000;
        while (Date.now() < deadline && !ended) {
            if (await listening(port)) {
                return {
                    port,
                    stop: async () => {
                        if (proc.exitCode === null && proc.signalCode === null) {
                            proc.ref(); // held while this waits for it, so that the wait is not cut short
                            const gone = new Promise((r) => proc.once('exit', r));
                            signalGroup(proc, 'SIGTERM');
                            await gone;
                        }
                    },
                };
            }
            await new Promise((r) => setTimeout(r, 50));
        }
        if (!ended) signalGroup(proc, 'SIGKILL');
    }
    throw new Error(missingPeer('socat (a TLS front of the tests)'));
}
