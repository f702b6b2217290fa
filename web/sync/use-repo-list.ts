import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from '../frame/toast';
import { listRepos } from './github-client';
import type { GitHubRepo, GitHubUser } from './github-records';
import { sectionTexts } from './sync-texts';

/** The account's repositories while the section is shown: loaded when shown and when the account changes. */
export function useRepoList(token: string | null, user: GitHubUser | null) {
  const [repos, setRepos] = useState<GitHubRepo[]>([]);
  const [loading, setLoading] = useState(false);
  const shown = useRef(true);
  // Listings may finish in any order: only the one asked for last may change what is shown.
  const lastAsked = useRef(0);

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const load = useCallback(async () => {
    if (token === null) return;
    const asked = ++lastAsked.current;
    const newest = () => asked === lastAsked.current;
    setLoading(true);
    try {
      const list = await listRepos(token);
      if (shown.current && newest()) setRepos(list);
    } catch (error) {
      if (newest()) toast.error((error instanceof Error && error.message) || sectionTexts.loadFailed);
    } finally {
      if (shown.current && newest()) setLoading(false);
    }
  }, [token]);

  useEffect(() => {
    if (token !== null && user !== null) void load();
  }, [load, token, user]);

  return { repos, loading, load };
}
