// Shared pieces of the end-to-end tests: build a site with the devtool, serve it with php -S on the loopback
// address, capture its mail, and drive it in Debian's headless Chromium.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

// Qt warns on stderr when there is no runtime folder; the programs the tests start get a private one, so their
// output holds only what they say themselves.
if (!process.env.XDG_RUNTIME_DIR) {
    process.env.XDG_RUNTIME_DIR = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrix-runtime-'));
    fs.chmodSync(process.env.XDG_RUNTIME_DIR, 0o700);
}

// The devtool reads and writes the program's own per-user folders (coupon files, saved setups, caches); each test
// file gives it folders of its own, never the user's nor another file's (the files run side by side), and removes
// them when it ends.
const homes = [];
for (const name of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) {
    process.env[name] = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrix-e2e-home-'));
    homes.push(process.env[name]);
}
process.once('exit', () => { for (const home of homes) fs.rmSync(home, { recursive: true, force: true }); });

// What a test says of a program or server it needs that is missing or did not start, naming it, as the C++ tests
// say it (tests/support/RequirePeer.h).
export function missingPeer(peer) {
    const required = (process.env.KESTRIX_REQUIRE_PEERS ?? '0') !== '0';
    return `${peer} is not installed or did not start`
        + (required ? ' (KESTRIX_REQUIRE_PEERS is set: the test command needs every peer)' : '');
}

// ctest tells each entry its labels (KESTRIX_TEST_LABELS): one that starts a program or a server must carry its label,
// as the C++ tests must (tests/support/RequirePeer.h), so that `ctest -L unit` and a run of one label start only what
// their labels name. Chromium needs browser; every other peer tool, which an e2e entry implies (it builds, serves and
// drives whole sites). A run by hand is told nothing and checks nothing.
export function expectPeerLabel(peer) {
    const labels = process.env.KESTRIX_TEST_LABELS;
    if (labels === undefined) return;
    const told = labels.split(',');
    const wanted = /chromium/i.test(peer) ? ['browser'] : ['tool', 'e2e'];
    if (!wanted.some((label) => told.includes(label)))
        throw new Error(`this test starts ${peer} but is not labelled ${wanted[0]} (its labels: ${labels})`);
}

// Runs a program the tests need (convert, exiv2, openssl, php) as execFileSync does; one that is not installed fails
// naming it, where node would say only "spawnSync convert ENOENT".
export function runPeer(program, args, options) {
    expectPeerLabel(program);
    try {
        return execFileSync(program, args, options);
    } catch (e) {
        if (e.code === 'ENOENT') throw new Error(missingPeer(program));
        throw e;
    }
}

// As spawnSync, for a program the tests need: one that is not installed fails naming it.
export function spawnPeer(program, args, options) {
    expectPeerLabel(program);
    const r = spawnSync(program, args, options);
    if (r.error?.code === 'ENOENT') throw new Error(missingPeer(program));
    return r;
}

export function tempDir(prefix = 'kestrix-e2e-') {
    return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export function devtool() {
    const tool = process.env.KESTRIX_DEVTOOL;
    if (!tool || !fs.existsSync(tool))
        throw new Error('KESTRIX_DEVTOOL must name the built kestrix-devtool');
    return tool;
}

// Runs the devtool; returns { status, stdout, stderr }.
export function runDevtool(...args) {
    const r = spawnSync(devtool(), args, {
        encoding: 'utf8',
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        timeout: 600_000,
    });
    return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

export function freePort() {
    return new Promise((resolve, reject) => {
        const srv = net.createServer();
        srv.once('error', reject);
        srv.listen(0, '127.0.0.1', () => {
            const { port } = srv.address();
            srv.close(() => resolve(port));
        });
    });
}

// The process groups of the servers started here. php -S with workers (PHP_CLI_SERVER_WORKERS) waits for its workers
// and a signal to it alone ends none of them, so each server runs in a group of its own and stops as a group. A server
// never keeps this process alive: a test file whose cases are over ends even where a case failed before it stopped
// what it started (a browser that would not start after its store's server did), and the groups still alive when this
// process ends go with it.
const serverGroups = new Set();
export function signalGroup(proc, signal) {
    try {
        process.kill(-proc.pid, signal);
    } catch {
        // The group has ended already.
    }
}
process.once('exit', () => { for (const proc of serverGroups) signalGroup(proc, 'SIGKILL'); });
for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
        for (const proc of serverGroups) signalGroup(proc, 'SIGKILL');
        process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
    });
}

// Starts a server of the tests (php -S, a TLS front) as spawn does, in a process group of its own that ends with
// this process, and that holds this process no longer than the tests do.
export function spawnServer(program, args, options) {
    expectPeerLabel(program === 'php' ? 'php -S' : program);
    const proc = spawn(program, args, { ...options, detached: true });
    if (proc.pid === undefined) return proc; // not installed: its 'error' says so
    serverGroups.add(proc);
    proc.once('exit', () => { signalGroup(proc, 'SIGKILL'); serverGroups.delete(proc); });
    proc.unref();
    for (const stream of [proc.stdin, proc.stdout, proc.stderr]) stream?.unref?.();
    return proc;
}

// Serves root with php -S on 127.0.0.1; mail sent by the scripts lands as files in the returned mailDir. A router
// script, when given, answers every request (a local stand-in of a remote service). `ini` adds PHP settings
// ("name=value" each), `env` the server's environment (PHP_CLI_SERVER_WORKERS=4 serves requests side by side).
export async function startPhp(root, { router, ini = [], env = {} } = {}) {
    const mailDir = tempDir('kestrix-mail-');
    // A free port can be taken by another test's server before PHP binds it; PHP then ends at once, and a
    // connection to the port would reach the other server. So the server counts as ready only when it says that it
    // listens, and another port is tried when it ends first.
    for (let attempt = 0; attempt < 5; attempt++) {
        const port = await freePort();
        const proc = spawnServer('php', [
            '-d', `sendmail_path=${path.join(here, 'capture-mail.sh')} ${mailDir}`,
            '-d', 'display_errors=stderr', '-d', 'error_reporting=E_ALL', ...ini.flatMap((i) => ['-d', i]),
            '-S', `127.0.0.1:${port}`, '-t', root, ...(router ? [router] : []),
        ], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...env } });
        let log = '';
        // A loaded machine can take many seconds to start PHP; one that works says so long before the limit.
        const listening = await new Promise((resolve) => {
            const timer = setTimeout(() => resolve(false), 120_000);
            const done = (ok) => { clearTimeout(timer); resolve(ok); };
            proc.stderr.on('data', (d) => {
                log += d;
                if (/Development Server \(http:\/\/127\.0\.0\.1:\d+\) started/.test(log)) done(true);
            });
            proc.once('exit', () => done(false));
            // no php on the PATH: node would end the test with "spawn php ENOENT"
            proc.once('error', () => done(false));
        });
        if (!listening) {
            signalGroup(proc, 'SIGKILL');
            if (proc.pid === undefined) throw new Error(missingPeer('php'));
            continue;
        }
        return {
            url: `http://127.0.0.1:${port}/`,
            port,
            mailDir,
            mails: () => fs.readdirSync(mailDir).sort().map((f) => fs.readFileSync(path.join(mailDir, f), 'utf8')),
            // PHP's own warnings and notices, without the access lines of the built-in server.
            phpErrors: () => log.split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal|Parse)/.test(l)),
            // Resolves once the server is done with every connection it has taken: it closes one when the script
            // that answered it has ended (whether or not anyone still waited for the answer), so by then all that
            // those scripts do (mail, charges, files) is done.
            idle: async ({ timeout = 60_000 } = {}) => {
                const count = (word) => log.split('\n').filter((l) => l.trimEnd().endsWith(` ${word}`)).length;
                const end = Date.now() + timeout;
                while (count('Closing') < count('Accepted')) {
                    if (Date.now() > end) throw new Error('php -S did not finish the requests it took');
                    await new Promise((r) => setTimeout(r, 20));
                }
            },
            // A server that has ended already is stopped.
            stop: () => new Promise((resolve) => {
                if (proc.exitCode !== null || proc.signalCode !== null) return resolve();
                proc.ref(); // held while this waits for it, so that the wait is not cut short
                proc.once('exit', resolve);
                signalGroup(proc, 'SIGTERM');
            }),
        };
    }
    throw new Error(missingPeer('php -S'));
}

// How long a Chromium is given to start and answer. One that works answers in a few seconds, even on a machine loaded
// with the tests running side by side (seen here: under a second alone, 7 s for each of 32 started at once beside a
// build); one that has not answered by then is taken not to work.
export const browserStartLimit = 45_000;

// What the first start of this file that failed said: the file's later starts fail at once with it, so that a
// Chromium that hangs costs the file one wait, not one for each of its cases.
let browserStartFailure;

// Ends the browser started with profile and every process it started: playwright starts the browser as the leader
// of a process group of its own and gives it the profile on its command line. Where the browser did not answer,
// playwright still waits for it half a minute before it ends it, and the file with it.
function endBrowserOf(profile) {
    const named = `--user-data-dir=${profile}`;
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^[0-9]+$/.test(entry)) continue;
        let command;
        try {
            command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
        } catch {
            continue; // it has ended meanwhile
        }
        if (command.split('\0').includes(named)) signalGroup({ pid: Number(entry) }, 'SIGKILL');
    }
}

// A fresh headless Chromium with its own profile, never reaching the network beyond the loopback address. `args`
// adds switches (--host-resolver-rules gives the loopback names of hosts of their own). CHROMIUM names another
// program to start in place of /usr/bin/chromium.
export async function startBrowser({ args = [] } = {}) {
    expectPeerLabel('Chromium');
    if (browserStartFailure)
        throw new Error(`${browserStartFailure} (at an earlier start in this file; not started again)`);
    const profile = tempDir('kestrix-chromium-');
    const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
    let context;
    try {
        context = await chromium.launchPersistentContext(profile, {
            executablePath,
            headless: true,
            timeout: browserStartLimit,
            args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                   '--no-first-run', '--disable-quic', '--disable-sync', ...args],
        });
    } catch (e) {
        endBrowserOf(profile);
        fs.rmSync(profile, { recursive: true, force: true });
        const failure = missingPeer(`Chromium (${executablePath})`)
            + (e.name === 'TimeoutError' ? `: it did not answer within ${browserStartLimit / 1000} s` : '');
        browserStartFailure = `${failure}: ${e.message.split('\n')[0]}`;
        throw new Error(`${failure}: ${e.message}`);
    }
    return {
        context,
        close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); },
    };
}

// Opens a page and records every console error, uncaught exception and failed request on it. A request that the
// page's own going to another document cut short (a reload while the page still asked the server something, as the
// cart pages do when a coupon or a price changed) is how a browser leaves a page, not a failure. The browser says so
// in one of three orders: it tells of the new document's request before it cancels one the old document had under
// way; or, while the old document still loads (its parser waiting for a script), it stops those loads first and
// tells of the new request a moment later; or the old document starts a request after the new one was asked for and
// loses it when the new document arrives. So an aborted request is the page leaving when a navigation of the page
// started after it, was under way when it started, or follows its end within a moment.
export async function openPage(context, url) {
    const page = await context.newPage();
    await page.addInitScript(watchUnderWay);
    const problems = [];
    let navigations = 0;
    let navigationUnderWay = false;
    const navigationsBefore = new WeakMap();
    // aborted requests no navigation has accounted for yet: the entry in problems and when it was made
    let unaccounted = [];
    const justBefore = 2000;
    page.on('request', (r) => {
        if (r.isNavigationRequest() && r.frame() === page.mainFrame()) {
            navigations++;
            navigationUnderWay = true;
            const now = Date.now();
            for (const a of unaccounted) {
                const at = problems.indexOf(a.entry);
                if (at >= 0 && now - a.at <= justBefore) problems.splice(at, 1);
            }
            unaccounted = [];
        } else {
            navigationsBefore.set(r, navigationUnderWay ? -1 : navigations);
        }
    });
    page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigationUnderWay = false; });
    page.on('requestfailed', (r) => {
        const error = r.failure()?.errorText ?? '';
        const before = navigationsBefore.get(r);
        const leftBehind = before !== undefined && (before < 0 || navigations > before);
        if (error === 'net::ERR_ABORTED' && leftBehind) return;
        const entry = `failed: ${r.url()} ${error}`;
        problems.push(entry);
        if (error === 'net::ERR_ABORTED') unaccounted.push({ entry, at: Date.now() });
    });
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`http ${r.status()}: ${r.url()}`); });
    await page.goto(url, { waitUntil: 'load' });
    return { page, problems };
}

// Waits until condition() holds, looking every 20 ms; fails naming `what` after `timeout` ms.
export async function until(condition, what, { timeout = 60_000 } = {}) {
    const end = Date.now() + timeout;
    while (!(await condition())) {
        if (Date.now() > end) throw new Error(`${what} never came`);
        await new Promise((r) => setTimeout(r, 20));
    }
}

// Put into every document of a page that openPage opens: what the page still has under way, for settled(). A request
// counts until every handler of its end has run (they run before a task queued at its end); a navigation to another
// document counts from the moment the page asks for it (a reload, a form sent) until that document replaces it.
function watchUnderWay() {
    window.__kxPending = 0;
    window.__kxNavigating = false;
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
        window.__kxPending++;
        this.addEventListener('loadend', () => setTimeout(() => { window.__kxPending--; }, 0));
        try {
            return send.apply(this, args);
        } catch (e) {
            window.__kxPending--;
            throw e;
        }
    };
    window.navigation?.addEventListener('navigate', (e) => {
        if (!e.destination.sameDocument) window.__kxNavigating = true;
    });
}

// Waits until the page of openPage has settled: its document loaded, every request its scripts made answered and
// handled, no navigation asked for, following the page to every document it loads meanwhile. The cart pages change
// only in answer to the shopper or to their own requests (they start no timer), so a reload or an alert that has not
// come by then never comes.
export async function settled(page, { timeout = 60_000 } = {}) {
    await page.waitForFunction(() => {
        if (window.__kxPending === undefined) throw new Error('settled() needs a page opened by openPage()');
        return document.readyState === 'complete' && window.__kxPending === 0 && !window.__kxNavigating;
    }, null, { timeout, polling: 20 });
    await page.waitForLoadState('load');
}

// The browser's cookie store catches up with a page's cookie writes a moment later: waits until it holds the cookies
// the page itself sees, then returns them with their attributes.
export async function settledCookies(context, page) {
    const names = (list) => JSON.stringify([...list].sort());
    const seen = names(await page.evaluate(() => document.cookie.split(';').map((c) => c.trim().split('=')[0])
        .filter((n) => n !== '')));
    for (let tries = 0; tries < 100; tries++) {
        const jar = await context.cookies();
        if (names(jar.map((c) => c.name)) === seen) return jar;
        await new Promise((r) => setTimeout(r, 50));
    }
    return context.cookies();
}
