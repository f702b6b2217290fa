import { useState, type FormEvent } from 'react';
import { ArrowLeftIcon, ExternalLinkIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { Input } from '../controls/input';
import { Label } from '../controls/label';
import { GITHUB_TOKEN_PAGE } from '../service-addresses';
import { GitHubMarkIcon } from './github-mark-icon';
import { tokenScreenTexts } from './sync-texts';
import { startHandoff } from './token-handoff';

/** Shown instead of the application at the sign-in path: the user brings a token of their own. */
export function TokenScreen() {
  const [token, setToken] = useState('');
  const connect = (event: FormEvent) => {
    event.preventDefault();
    if (token.trim() !== '') startHandoff(token, window.location, window.sessionStorage);
  };
  return (
    <main className="flex min-h-svh items-center justify-center bg-background p-6 text-foreground">
      <form onSubmit={connect} className="flex w-full max-w-md flex-col gap-4 rounded-xl border border-border bg-card p-6">
        <div className="flex items-center gap-3">
          <div className="flex size-8 items-center justify-center rounded-lg bg-primary/10">
            <GitHubMarkIcon className="size-4 text-primary" />
          </div>
          <h1 className="text-lg font-semibold tracking-tight">{tokenScreenTexts.title}</h1>
        </div>
        <p className="text-sm text-muted-foreground">{tokenScreenTexts.explanation}</p>
        <a
          href={GITHUB_TOKEN_PAGE}
          target="_blank"
          rel="noopener noreferrer"
          className="inline-flex items-center gap-1.5 text-sm text-primary underline-offset-4 hover:underline"
        >
          {tokenScreenTexts.tokenPageLink}
          <ExternalLinkIcon className="size-3.5" />
        </a>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="github-token">{tokenScreenTexts.tokenLabel}</Label>
          <Input
            id="github-token"
            type="password"
            autoComplete="off"
            spellCheck={false}
            className="font-mono"
            placeholder={tokenScreenTexts.tokenPlaceholder}
            value={token}
            onChange={(event) => setToken(event.target.value)}
          />
        </div>
        <div className="flex justify-between gap-2">
          <Button variant="ghost" onClick={() => window.location.assign('/')}>
            <ArrowLeftIcon />
            {tokenScreenTexts.back}
          </Button>
          <Button type="submit" disabled={token.trim() === ''}>
            {tokenScreenTexts.connect}
          </Button>
        </div>
      </form>
    </main>
  );
}
