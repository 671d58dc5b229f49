// node lib/run-file.mjs FILE: runs one browser test file under node's test runner, as ctest's entry for it. Its
// report goes on to ctest as it comes. A failed case fails the entry; a case that was skipped or left to do, or a
// file that ran no case, makes it a skip (status 77, the entry's SKIP_RETURN_CODE), and a failure where
// KESTRIX_REQUIRE_PEERS is set, as the test command sets it: node's own runner ends with success on both.
import { spawn } from 'node:child_process';

const file = process.argv[2];
if (!file) {
    console.error('usage: node lib/run-file.mjs FILE');
    process.exit(2);
}

const runner = spawn(process.execPath, ['--test', '--test-reporter=tap', file],
    { stdio: ['ignore', 'pipe', 'inherit'] });
let report = '';
runner.stdout.on('data', (chunk) => {
    report += chunk;
    process.stdout.write(chunk);
});
// ctest ends a test that runs too long: the runner goes with it.
for (const signal of ['SIGINT', 'SIGTERM'])
    process.once(signal, () => { runner.kill(signal); process.exit(128 + (signal === 'SIGINT' ? 2 : 15)); });

runner.once('exit', (code, signal) => {
    if (signal || code !== 0) {
        console.error(`${file}: node's test runner ended with ${signal ?? `status ${code}`}`);
        process.exit(code || 1);
    }
    const skip = (process.env.KESTRIX_REQUIRE_PEERS ?? '0') !== '0' ? 1 : 77;
    const count = (name) => Number((report.match(new RegExp(`^# ${name} (\\d+)$`, 'm')) ?? [])[1] ?? 0);
    const left = report.split('\n').filter((line) => /^\s*(not )?ok \d+ - .* # (SKIP|TODO)\b/i.test(line));
    if (count('tests') === 0) {
        console.error(`${file}: no case ran`);
        process.exit(skip);
    }
    if (count('skipped') > 0 || count('todo') > 0) {
        console.error(`${file}: ${count('skipped')} cases skipped and ${count('todo')} left to do:`);
        for (const line of left) console.error(`  ${line.trim()}`);
        process.exit(skip);
    }
});
