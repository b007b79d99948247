#include "common/spice/bridge/rationalfit.h"
#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

namespace
{
using cd = std::complex<double>;
constexpr double twoPi = 6.283185307179586;

// One pole of the real basis: a real pole, or the upper member of a conjugate pair
// (which then stands for two basis functions).
struct basispole
{
    cd p;
    bool pair() const { return p.imag() != 0.0; }
};

std::vector<basispole> toBasis(const std::vector<cd>& eig)
{
    std::vector<basispole> out;
    for (const auto& e : eig)
    {
        if (std::abs(e.imag()) <= 1e-9 * std::abs(e))
            out.push_back({ cd(e.real(), 0.0) });
        else if (e.imag() > 0.0)
            out.push_back({ e });
    }
    return out;
}

int basisSize(const std::vector<basispole>& b)
{
    int n = 0;
    for (const auto& p : b)
        n += p.pair() ? 2 : 1;
    return n;
}

// Basis functions of the partial fractions at s, in the order of the state vector.
void basisAt(const std::vector<basispole>& b, cd s, std::vector<cd>& phi)
{
    phi.clear();
    for (const auto& bp : b)
    {
        if (!bp.pair())
            phi.push_back(1.0 / (s - bp.p));
        else
        {
            const cd a = 1.0 / (s - bp.p), c = 1.0 / (s - std::conj(bp.p));
            phi.push_back(a + c);
            phi.push_back(cd(0.0, 1.0) * (a - c));
        }
    }
}

// The realisation x' = A x + B u of the basis: a real pole is one state, a pair a ± jb
// the block [a b; -b a] with input [2 0].
void realisation(const std::vector<basispole>& b, Eigen::MatrixXd& A, Eigen::VectorXd& B)
{
    const int n = basisSize(b);
    A = Eigen::MatrixXd::Zero(n, n);
    B = Eigen::VectorXd::Zero(n);
    int k = 0;
    for (const auto& bp : b)
    {
        if (!bp.pair())
        {
            A(k, k) = bp.p.real();
            B(k) = 1.0;
            ++k;
        }
        else
        {
            A(k, k) = A(k + 1, k + 1) = bp.p.real();
            A(k, k + 1) = bp.p.imag();
            A(k + 1, k) = -bp.p.imag();
            B(k) = 2.0;
            k += 2;
        }
    }
}

// Least squares with columns scaled to unit length (the basis spans many decades).
Eigen::VectorXd solveScaled(Eigen::MatrixXd M, const Eigen::VectorXd& rhs)
{
    Eigen::VectorXd scale(M.cols());
    for (int c = 0; c < M.cols(); ++c)
    {
        const double norm = M.col(c).norm();
        scale(c) = norm > 0.0 ? 1.0 / norm : 1.0;
        M.col(c) *= scale(c);
    }
    Eigen::VectorXd x = M.colPivHouseholderQr().solve(rhs);
    return x.cwiseProduct(scale);
}

std::vector<cd> eigenvalues(const Eigen::MatrixXd& M)
{
    Eigen::EigenSolver<Eigen::MatrixXd> es(M, false);
    std::vector<cd> out;
    if (es.info() != Eigen::Success)
        return out;
    for (int i = 0; i < M.rows(); ++i)
        out.push_back(es.eigenvalues()(i));
    return out;
}

cd evaluateRoots(const std::vector<cd>& poles, const std::vector<cd>& zeros, cd s, bool pairsImplied)
{
    cd h = 1.0;
    for (const auto& z : zeros)
    {
        h *= (s - z);
        if (pairsImplied && z.imag() != 0.0)
            h *= (s - std::conj(z));
    }
    for (const auto& p : poles)
    {
        h /= (s - p);
        if (pairsImplied && p.imag() != 0.0)
            h /= (s - std::conj(p));
    }
    return h;
}
}

double rootsDeviationDb(const std::vector<cd>& poles, const std::vector<cd>& zeros, const std::vector<double>& hz,
                        const std::vector<cd>& response, double checkHz, bool pairsImplied)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (size_t k = 0; k < hz.size() && k < response.size(); ++k)
    {
        if (hz[k] > checkHz)
            continue;
        // scaled per factor against overflow: only the ratio's spread matters
        const cd h = evaluateRoots(poles, zeros, cd(0.0, twoPi * hz[k]), pairsImplied);
        const double e = 20.0 * std::log10(std::abs(h) / std::abs(response[k]));
        if (!std::isfinite(e))
            return HUGE_VAL;
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    return hi >= lo ? (hi - lo) / 2.0 : HUGE_VAL;
}

namespace
{
rationalfitresult fitOrder(const std::vector<double>& hz, const std::vector<cd>& response, int order, double checkHz)
{
    rationalfitresult result;
    const int K = static_cast<int>(std::min(hz.size(), response.size()));
    if (order < 1 || K < 2 * order + 4)
        return result;
    for (int k = 0; k < K; ++k)
        if (!(hz[k] > 0.0) || !std::isfinite(response[k].real()) || !std::isfinite(response[k].imag())
            || std::abs(response[k]) == 0.0)
            return result;

    // Starting poles: lightly damped pairs spread evenly (in log) over the band.
    const double wLo = twoPi * hz.front(), wHi = twoPi * hz.back();
    std::vector<basispole> basis;
    const int pairs = order / 2;
    for (int i = 0; i < pairs; ++i)
    {
        const double t = pairs > 1 ? static_cast<double>(i) / (pairs - 1) : 0.5;
        const double w = wLo * std::pow(wHi / wLo, t);
        basis.push_back({ cd(-w / 100.0, w) });
    }
    if (order % 2 != 0)
        basis.push_back({ cd(-std::sqrt(wLo * wHi), 0.0) });

    // Relative weighting: a notch 60 dB down counts as much as the pass band.
    std::vector<double> weight(static_cast<size_t>(K));
    for (int k = 0; k < K; ++k)
        weight[static_cast<size_t>(k)] = 1.0 / std::abs(response[k]);

    std::vector<cd> phi;
    const int n = basisSize(basis);
    for (int iteration = 0; iteration < 30; ++iteration)
    {
        // Unknowns: residues of f (n), d, residues of sigma (n), sigma's constant (relaxed).
        const int cols = 2 * n + 2;
        Eigen::MatrixXd M = Eigen::MatrixXd::Zero(2 * K + 1, cols);
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(2 * K + 1);
        for (int k = 0; k < K; ++k)
        {
            const cd s(0.0, twoPi * hz[k]);
            basisAt(basis, s, phi);
            const double w = weight[static_cast<size_t>(k)];
            const cd f = response[k];
            for (int i = 0; i < n; ++i)
            {
                const cd a = w * phi[static_cast<size_t>(i)], b = -w * f * phi[static_cast<size_t>(i)];
                M(2 * k, i) = a.real();
                M(2 * k + 1, i) = a.imag();
                M(2 * k, n + 1 + i) = b.real();
                M(2 * k + 1, n + 1 + i) = b.imag();
            }
            M(2 * k, n) = w;
            const cd dTerm = -w * f;
            M(2 * k, 2 * n + 1) = dTerm.real();
            M(2 * k + 1, 2 * n + 1) = dTerm.imag();
        }
        // The relaxation's normalisation: the real part of sigma summed over the samples is K.
        const double normWeight = std::sqrt(static_cast<double>(K)) / K;
        for (int i = 0; i < n; ++i)
        {
            cd acc = 0.0;
            for (int k = 0; k < K; ++k)
            {
                basisAt(basis, cd(0.0, twoPi * hz[k]), phi);
                acc += phi[static_cast<size_t>(i)];
            }
            M(2 * K, n + 1 + i) = normWeight * acc.real();
        }
        M(2 * K, 2 * n + 1) = normWeight * K;
        rhs(2 * K) = normWeight * K;
        const Eigen::VectorXd x = solveScaled(M, rhs);
        double dSigma = x(2 * n + 1);
        if (std::abs(dSigma) < 1e-8)
            dSigma = dSigma < 0.0 ? -1e-8 : 1e-8;
        Eigen::MatrixXd A;
        Eigen::VectorXd B;
        realisation(basis, A, B);
        const Eigen::RowVectorXd c = x.segment(n + 1, n).transpose() / dSigma;
        auto roots = eigenvalues(A - B * c);
        if (static_cast<int>(roots.size()) != n)
            return result;
        for (auto& r : roots)
            if (r.real() > 0.0)
                r = cd(-r.real(), r.imag());   // flip into the left half plane
        std::vector<basispole> next = toBasis(roots);
        std::sort(next.begin(), next.end(), [](const basispole& a, const basispole& b) {
            return std::abs(a.p) != std::abs(b.p) ? std::abs(a.p) < std::abs(b.p) : a.p.imag() < b.p.imag();
        });
        if (basisSize(next) != n)
            return result;
        double change = 0.0;
        if (next.size() == basis.size())
            for (size_t i = 0; i < next.size(); ++i)
                change = std::max(change, std::abs(next[i].p - basis[i].p) / std::abs(next[i].p));
        else
            change = 1.0;
        basis = next;
        if (change < 1e-10)
            break;
    }

    // Residues and constant for the final poles.
    Eigen::MatrixXd M(2 * K, n + 1);
    Eigen::VectorXd rhs(2 * K);
    for (int k = 0; k < K; ++k)
    {
        basisAt(basis, cd(0.0, twoPi * hz[k]), phi);
        const double w = weight[static_cast<size_t>(k)];
        for (int i = 0; i < n; ++i)
        {
            M(2 * k, i) = w * phi[static_cast<size_t>(i)].real();
            M(2 * k + 1, i) = w * phi[static_cast<size_t>(i)].imag();
        }
        M(2 * k, n) = w;
        M(2 * k + 1, n) = 0.0;
        rhs(2 * k) = w * response[k].real();
        rhs(2 * k + 1) = w * response[k].imag();
    }
    const Eigen::VectorXd x = solveScaled(M, rhs);
    Eigen::MatrixXd A;
    Eigen::VectorXd B;
    realisation(basis, A, B);
    const Eigen::RowVectorXd C = x.head(n).transpose();
    const double D = x(n);

    // Zeros: the finite generalised eigenvalues of the system matrix [A B; -C -D] against
    // diag(I, 0); with D = 0 some go to infinity.
    Eigen::MatrixXd S = Eigen::MatrixXd::Zero(n + 1, n + 1), E = Eigen::MatrixXd::Zero(n + 1, n + 1);
    S.topLeftCorner(n, n) = A;
    S.topRightCorner(n, 1) = B;
    S.bottomLeftCorner(1, n) = -C;
    S(n, n) = -D;
    E.topLeftCorner(n, n).setIdentity();
    Eigen::GeneralizedEigenSolver<Eigen::MatrixXd> ges(S, E, false);
    if (ges.info() != Eigen::Success)
        return result;
    std::vector<cd> zeros;
    for (int i = 0; i <= n; ++i)
    {
        const cd alpha = ges.alphas()(i);
        const double beta = ges.betas()(i);
        if (std::abs(beta) <= 1e-12 * std::abs(alpha) || beta == 0.0)
            continue;
        const cd z = alpha / beta;
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag()) || std::abs(z) > wHi)
            continue;   // beyond the samples: at infinity for them
        zeros.push_back(z);
    }

    // A pair a hair off the real axis is two real roots that the fit has not split.
    for (auto& bz : zeros)
        if (std::abs(bz.imag()) < 1e-6 * std::abs(bz))
            bz = cd(bz.real(), 0.0);
    std::vector<basispole> split;
    for (const auto& bp : basis)
    {
        if (bp.pair() && std::abs(bp.p.imag()) < 1e-6 * std::abs(bp.p))
            split.insert(split.end(), 2, basispole { cd(bp.p.real(), 0.0) });
        else
            split.push_back(bp);
    }
    basis = split;

    // Roots far below the lowest sample are the origin for the samples: a double zero at DC
    // comes out as a pair a hair off it, which would otherwise be lost, or taken downstream
    // for a root near DC of its own and cancelled against one member. How far off the pair
    // lands varies with the samples (a hundredth of the lowest sample or more): up to a tenth
    // of it the roots go to the origin when that costs the fit next to nothing.
    auto emit = [](const std::vector<basispole>& roots, double origin, std::vector<cd>& out) {
        out.clear();
        for (const auto& r : roots)
        {
            const int members = r.pair() ? 2 : 1;
            if (std::abs(r.p) < origin)
                out.insert(out.end(), static_cast<size_t>(members), cd(0.0, 0.0));
            else
            {
                // exact conjugates, so each pair is recognised as one
                out.push_back(r.p);
                if (r.pair())
                    out.push_back(std::conj(r.p));
            }
        }
    };
    const auto zeroBasis = toBasis(zeros);
    auto snapped = [&](double origin, rationalfitresult& r) {
        emit(basis, origin, r.poles);
        emit(zeroBasis, origin, r.zeros);
        r.deviationDb = rootsDeviationDb(r.poles, r.zeros, hz, response, checkHz, false);
    };
    snapped(wLo * 1e-2, result);
    rationalfitresult wide;
    snapped(wLo * 0.1, wide);
    if (wide.deviationDb <= result.deviationDb + 0.01)
        result = std::move(wide);
    result.ok = std::isfinite(result.deviationDb);
    return result;
}
}

rationalfitresult fitRationalResponse(const std::vector<double>& hz, const std::vector<cd>& response, int order,
                                      double checkHz)
{
    // The lowest order that follows the samples: a path may use fewer storage elements
    // than the bound, and surplus poles only make the fit ill-posed.
    rationalfitresult best;
    for (int n = 1; n <= order; ++n)
    {
        auto fit = fitOrder(hz, response, n, checkHz);
        if (!fit.ok)
            continue;
        if (!best.ok || fit.deviationDb < best.deviationDb)
            best = std::move(fit);
        if (best.deviationDb <= 1e-3)
            break;
    }
    return best;
}
